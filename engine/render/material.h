#pragma once
// Materials: a shader name plus named properties (colours, floats, vectors, textures with
// offset and scale) and shader keywords. "_Color" is the main colour and "_EmissionColor" the
// emission; "_MainTex" the main texture. A sky material carries "_Exposure", "_Rotation"
// and "_Tint".
//
// A material is an asset shared by every renderer that names it; Renderer::material() gives a
// renderer its own copy (see renderer.h).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/asset.h"
#include "engine/math/math.h"
#include "engine/render/texture.h"

namespace engine {

class Material : public Asset {
public:
    // "_Color" white, "_EmissionColor" black, shader "Standard".
    Material();
    explicit Material(std::string name, std::string shader = "Standard");
    // A copy with its own properties; named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

    std::string shader = "Standard";
    int renderQueue = -1;  // -1: the shader's default

    // Main colour and emission ("_Color", "_EmissionColor").
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    Color emissionColor() const { return GetColor("_EmissionColor"); }
    void SetEmissionColor(Color c) { SetColor("_EmissionColor", c); }

    // Properties by name. A missing property reads as clear (colour), 0 (float), zero (vector)
    // or null (texture); HasProperty tells them apart.
    bool HasProperty(const std::string& name) const;
    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, Color c);
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    void SetInt(const std::string& name, int v) { SetFloat(name, static_cast<float>(v)); }
    Vector4 GetVector(const std::string& name) const;
    void SetVector(const std::string& name, Vector4 v);
    std::shared_ptr<Texture2D> GetTexture(const std::string& name) const;
    void SetTexture(const std::string& name, std::shared_ptr<Texture2D> t);
    Vector2 GetTextureOffset(const std::string& name) const;   // default zero
    void SetTextureOffset(const std::string& name, Vector2 o);
    Vector2 GetTextureScale(const std::string& name) const;    // default one
    void SetTextureScale(const std::string& name, Vector2 s);

    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vector2 o) { SetTextureOffset("_MainTex", o); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(Vector2 s) { SetTextureScale("_MainTex", s); }

    // Shader keywords ("_EMISSION", ...).
    void EnableKeyword(const std::string& k);
    void DisableKeyword(const std::string& k);
    bool IsKeywordEnabled(const std::string& k) const { return keywords_.count(k) > 0; }
    std::vector<std::string> shaderKeywords() const { return {keywords_.begin(), keywords_.end()}; }

    // Reads a material description:
    //   {"shader": "Standard", "color": [r,g,b,a], "emissionColor": "#RRGGBB",
    //    "colors": {"_Tint": [..]}, "floats": {"_Exposure": 1}, "textures": {"_MainTex": "Water"},
    //    "keywords": ["_EMISSION"], "renderQueue": 3000}
    // Texture names are looked up in the asset library. False with error on a malformed value;
    // unknown keys are ignored.
    bool Read(const nlohmann::json& j, std::string& error);

    // All properties, for renderers that upload them.
    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Vector4>& vectors() const { return vectors_; }
    const std::map<std::string, std::shared_ptr<Texture2D>>& textures() const { return textures_; }

    // Bumped on every change, so a renderer can cache uploads.
    uint64_t version() const { return version_; }

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::map<std::string, Vector2> offsets_, scales_;
    std::set<std::string> keywords_;
    uint64_t version_ = 1;
};

}  // namespace engine
