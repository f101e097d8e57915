/*
 * Stores a material's properties in one map per value type and fills them from code or from JSON.
 * The getters look a name up and fall back to a neutral default; the setters store the value and
 * raise version_. Read passes colours, floats, textures and keywords through those same setters,
 * so loading them counts as a change. Clone builds a separate material from copies of the maps.
 */
#include "engine/render/material.h"

#include "engine/core/registry.h"

namespace engine {

// Writes the map directly, so a new material stays at version 1 and HasProperty finds both colours
// from the start.
Material::Material() {
    colors_["_Color"] = Color::white();
    colors_["_EmissionColor"] = Color::black();
}

Material::Material(std::string n, std::string shaderName) : Material() {
    SetName(std::move(n));
    shader = std::move(shaderName);
}

// The copy counts versions from 1 again and shares the textures, since only their pointers are
// copied. Members are copied one by one, so a new one must be added here.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>();
    m->SetName(name() + " (Instance)");
    m->shader = shader;
    m->renderQueue = renderQueue;
    m->colors_ = colors_;
    m->floats_ = floats_;
    m->vectors_ = vectors_;
    m->textures_ = textures_;
    m->offsets_ = offsets_;
    m->scales_ = scales_;
    m->keywords_ = keywords_;
    return m;
}

// Offsets, scales and keywords do not count, while a texture set to null does, as its key is in
// the map.
bool Material::HasProperty(const std::string& n) const {
    return colors_.count(n) || floats_.count(n) || vectors_.count(n) || textures_.count(n);
}

Color Material::GetColor(const std::string& n) const {
    // find instead of operator[], which would insert the name and make HasProperty true after a
    // mere read.
    auto it = colors_.find(n);
    return it == colors_.end() ? Color::clear() : it->second;
}
void Material::SetColor(const std::string& n, Color c) {
    colors_[n] = c;
    ++version_;
}
float Material::GetFloat(const std::string& n) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? 0.0f : it->second;
}
void Material::SetFloat(const std::string& n, float v) {
    floats_[n] = v;
    ++version_;
}
Vector4 Material::GetVector(const std::string& n) const {
    auto it = vectors_.find(n);
    return it == vectors_.end() ? Vector4{} : it->second;
}
void Material::SetVector(const std::string& n, Vector4 v) {
    vectors_[n] = v;
    ++version_;
}
std::shared_ptr<Texture2D> Material::GetTexture(const std::string& n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? nullptr : it->second;
}
void Material::SetTexture(const std::string& n, std::shared_ptr<Texture2D> t) {
    textures_[n] = std::move(t);
    ++version_;
}
Vector2 Material::GetTextureOffset(const std::string& n) const {
    auto it = offsets_.find(n);
    return it == offsets_.end() ? Vector2{0, 0} : it->second;
}
void Material::SetTextureOffset(const std::string& n, Vector2 o) {
    offsets_[n] = o;
    ++version_;
}
Vector2 Material::GetTextureScale(const std::string& n) const {
    auto it = scales_.find(n);
    // One, not zero, because a zero scale would squeeze the whole texture to a single point.
    return it == scales_.end() ? Vector2{1, 1} : it->second;
}
void Material::SetTextureScale(const std::string& n, Vector2 s) {
    scales_[n] = s;
    ++version_;
}
void Material::EnableKeyword(const std::string& k) {
    // insert tells whether the keyword was new, so enabling it twice raises the version once.
    if (keywords_.insert(k).second) ++version_;
}
void Material::DisableKeyword(const std::string& k) {
    if (keywords_.erase(k)) ++version_;
}

namespace {
// The colour codec takes a context; this one drops warnings and resolves no objects.
class QuietContext : public ReadContext {
public:
    GameObject* ResolvePath(const std::string&) override { return nullptr; }
    void Warn(const std::string&) override {}
};
bool ReadColor(const Json& j, Color& c, std::string& err) {
    QuietContext ctx;
    return Codec<Color>::Read(j, c, ctx, err);
}
}  // namespace

// Keys left out keep their present values, and keywords are only added. Reading stops at the first
// bad value and keeps what was applied before it.
bool Material::Read(const Json& j, std::string& error) {
    if (!j.is_object()) return (error = "a material is an object"), false;
    if (auto it = j.find("shader"); it != j.end()) {
        if (!it->is_string()) return (error = "shader: expected a string"), false;
        shader = it->get<std::string>();
    }
    if (auto it = j.find("renderQueue"); it != j.end()) {
        if (!detail::ReadWholeNumber(*it, renderQueue, error)) return (error = "renderQueue: " + error), false;
    }
    Color c;
    if (auto it = j.find("color"); it != j.end()) {
        if (!ReadColor(*it, c, error)) return (error = "color: " + error), false;
        SetColor("_Color", c);
    }
    if (auto it = j.find("emissionColor"); it != j.end()) {
        if (!ReadColor(*it, c, error)) return (error = "emissionColor: " + error), false;
        SetColor("_EmissionColor", c);
    }
    // Comes after "color", so a "_Color" entry here wins over it.
    if (auto it = j.find("colors"); it != j.end()) {
        if (!it->is_object()) return (error = "colors: expected an object"), false;
        for (auto e = it->begin(); e != it->end(); ++e) {
            if (!ReadColor(e.value(), c, error)) return (error = e.key() + ": " + error), false;
            SetColor(e.key(), c);
        }
    }
    if (auto it = j.find("floats"); it != j.end()) {
        if (!it->is_object()) return (error = "floats: expected an object"), false;
        for (auto e = it->begin(); e != it->end(); ++e) {
            float f = 0;
            if (!detail::ReadRealNumber(e.value(), f, error)) return (error = e.key() + ": " + error), false;
            SetFloat(e.key(), f);
        }
    }
    if (auto it = j.find("textures"); it != j.end()) {
        if (!it->is_object()) return (error = "textures: expected an object"), false;
        for (auto e = it->begin(); e != it->end(); ++e) {
            if (!e.value().is_string()) return (error = e.key() + ": expected a texture name"), false;
            SetTexture(e.key(), AssetLibrary::Get().Find<Texture2D>(e.value().get<std::string>()));
        }
    }
    if (auto it = j.find("keywords"); it != j.end()) {
        if (!it->is_array()) return (error = "keywords: expected a list"), false;
        for (auto& k : *it) {
            if (!k.is_string()) return (error = "keywords: expected names"), false;
            EnableKeyword(k.get<std::string>());
        }
    }
    return true;
}

}  // namespace engine
