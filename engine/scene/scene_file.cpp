/*
 * Turns the JSON text of a scene into a tree of SceneObject values, and that tree into live
 * objects in a World. The two halves are kept apart: parsing checks every known field against the
 * type registry and creates nothing in a world, so a refused scene leaves the world as it was. A
 * wrong value inside the parser is thrown as Refused and becomes an error message in ParseScene;
 * lesser oddities are collected as warnings and logged by InstantiateScene. Creation walks the
 * same tree with a SceneContext, which queues references until all objects of the scene exist and
 * then resolves them.
 */
#include "engine/scene/scene_file.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/core/json_depth.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// ReadFile accepts exactly this integer, so raising it refuses each file that still says 1.
constexpr int kFormat = 1;

// An empty path means the message is about the scene as a whole. Source "town", path "House/Door"
// and message "bad" give: scene "town": object "House/Door": bad.
std::string Located(const std::string& source, const std::string& path, const std::string& message) {
    std::string s = "scene \"" + source + "\"";
    if (!path.empty()) s += ": object \"" + path + "\"";
    return s + ": " + message;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// nlohmann's text is "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
std::string ExceptionText(const Json::exception& e) {
    std::string what = e.what();
    // Cuts the bracketed id and the two characters that close it; a text without that mark is
    // returned whole.
    auto close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

// Where a parse stopped: one frame per open object or list, from the top level down.
struct JsonFrame {
    bool list = false;
    std::string slot;  // its key or index in the enclosing frame
    std::string key;   // objects: the key being read
    size_t next = 0;   // lists: the index being read
    std::string name;  // objects: their "name" and "type" (or "component"), once read
    std::string type;
    // The step from this frame to what is being read inside it. A nested frame copies it as its
    // slot when it opens, and Pointer joins these steps into a path.
    std::string Inner() const { return list ? std::to_string(next) : key; }
};

// A number too large for a double stops the parser with no place named. The text is read again
// with a callback that keeps track of where the parser is, so the message can name it.
std::vector<JsonFrame> FindFailure(const std::string& text) {
    // Declared outside the try because the second parse is expected to throw where the first did,
    // and the frames still open at that moment are the result. For
    // {"objects":[{"name":"A","x":5e405}]} three frames remain: the top object at key "objects",
    // the list at index 0, and the object named "A" at key "x". A parse that succeeded would leave
    // the stack empty.
    std::vector<JsonFrame> stack;
    auto track = [&stack](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start: {
                JsonFrame f;
                f.list = event == Json::parse_event_t::array_start;
                if (!stack.empty()) f.slot = stack.back().Inner();
                stack.push_back(std::move(f));
                break;
            }
            case Json::parse_event_t::key:
                if (!stack.empty() && parsed.is_string()) stack.back().key = parsed.get<std::string>();
                break;
            case Json::parse_event_t::value:
                if (stack.empty()) break;
                if (stack.back().list) {
                    // Counts finished items, so next is the index of the item still being read.
                    // Nested objects and lists are counted when they close, further down: in
                    // [[1],2,5e405] the index is 1 after [1], then 2 after the 2, which is where
                    // the bad number stands.
                    ++stack.back().next;
                } else if (parsed.is_string()) {
                    const std::string& key = stack.back().key;
                    if (key == "name") stack.back().name = parsed.get<std::string>();
                    if (key == "type" || key == "component") stack.back().type = parsed.get<std::string>();
                }
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                if (!stack.empty()) stack.pop_back();
                if (!stack.empty() && stack.back().list) ++stack.back().next;
                break;
        }
        // True keeps the value. The callback only watches; false would make the parser discard
        // what it has read.
        return true;
    };
    try {
        Json ignored = Json::parse(text, track);
    } catch (const Json::exception&) {
    }
    return stack;
}

// The offending text of a failed number ("number overflow parsing '5e405'"), for the message.
std::string FailedNumber(const std::string& what) {
    // Takes what lies between the first and the last quote. With no quotes, or only one (open and
    // close are then equal), the result is empty, which callers read as "this was not a number
    // failure".
    auto open = what.find('\'');
    auto close = what.rfind('\'');
    return open != std::string::npos && close > open ? what.substr(open + 1, close - open - 1) : std::string();
}

// A JSON document's place as a path of keys and indices: "/3/reward".
std::string Pointer(const std::vector<JsonFrame>& stack, size_t from) {
    // Frames before `from` are left out: a list at index 3 holding an object at key "reward" gives
    // "/3/reward" from 0 and "/reward" from 1. The result starts with a slash even when there are
    // no frames, and LocatedNumberFailure relies on that when it drops the first character.
    std::string p;
    for (size_t i = from; i < stack.size(); ++i) p += "/" + stack[i].Inner();
    return p.empty() ? "/" : p;
}

std::string NumberFailure(const Json::exception& e, const std::vector<JsonFrame>& stack, size_t from) {
    const std::string number = FailedNumber(ExceptionText(e));
    if (number.empty()) return "not valid JSON: " + ExceptionText(e);
    return "at " + Quoted(Pointer(stack, from)) + ": number " + number + " is out of range";
}

// Names the object (by its path), the component and the field a failed number stands in.
std::string LocatedNumberFailure(const std::string& source, const Json::exception& e,
                                 const std::vector<JsonFrame>& stack) {
    // Walks the frames from the outside in, looking at pairs of a list and the object in it. With
    // objects > "House" > children > "Door" > components > "Lock" > key "speed", path grows to
    // "House/Door", component becomes "Lock", and rest ends on the Lock frame, so the message
    // speaks of field "speed" of Lock.
    std::string path;
    size_t rest = 0;  // the innermost object's (or component's) frame: its key leads to the value
    std::string component;
    for (size_t i = 1; i < stack.size(); ++i) {
        const JsonFrame& list = stack[i - 1];
        if (!list.list || stack[i].list) continue;
        if (list.slot == "objects" || list.slot == "children") {
            // Keys are seen in the order of the text, so a name written after the bad number is
            // not known yet; the item's index stands in for it.
            const std::string name = stack[i].name.empty() ? "item " + stack[i].slot + " of " + Quoted(list.slot)
                                                           : stack[i].name;
            path = path.empty() ? name : path + "/" + name;
            rest = i;
            component.clear();
        } else if (list.slot == "components" && i >= 2 && rest == i - 2) {
            component = stack[i].type.empty() ? "component " + stack[i].slot : stack[i].type;
            rest = i;
        }
    }
    const std::string number = FailedNumber(ExceptionText(e));
    if (number.empty() || stack.empty()) return Located(source, "", "not valid JSON: " + ExceptionText(e));
    std::string field = Pointer(stack, rest).substr(1);
    std::string what = component.empty() ? Quoted(field) : "field " + Quoted(field) + " of " + component;
    if (field.empty()) what = "a value";
    return Located(source, path, what + ": number " + number + " is out of range");
}

// A field value {"data": "tasks.json"} stands for the contents of that file in the data folder.
const std::string* DataReference(const Json& v) {
    // Only an object with this single key counts. {"data": "a.json", "x": 1} is an ordinary value
    // and goes to the field as written. The returned pointer refers into v and lasts only as long
    // as v does.
    if (!v.is_object() || v.size() != 1) return nullptr;
    auto it = v.find("data");
    return it != v.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// Reads values only to see that they fit: references are not followed, messages are dropped
// (they are given again, with their place, when the scene is created).
class CheckContext : public ReadContext {
public:
    GameObject* ResolvePath(const std::string&) override { return nullptr; }
    // A fix-up is dropped, not kept for later: the probe that ReadComponent fills is destroyed
    // when that method returns.
    void Defer(std::function<void()>) override {}
    void Warn(const std::string&) override {}
    // Checking a file numbers no layer in any world.
    LayerTable& layers() override { return scratchLayers_; }
    // A codec that asks for assets has to accept null during the check; SceneContext hands out the
    // world's library when the scene is created.
    AssetLibrary* assets() override { return nullptr; }

private:
    LayerTable scratchLayers_;
};

// Thrown by Parser::Fail with the finished message and caught in ParseScene. It does not derive
// from Json::exception, so handlers for JSON errors let it pass.
struct Refused {
    std::string message;
};

// Good for one file: the layer table and the data files read so far build up over its life. It
// writes into out_ as it goes, so after a refusal out_ is half filled and must be thrown away,
// which is why ParseScene hands it a local SceneFile.
class Parser {
public:
    Parser(std::string source, std::string dataDir, SceneFile& out)
        : source_(std::move(source)), dataDir_(std::move(dataDir)), out_(out) {}

    void ReadFile(const Json& root) {
        if (!root.is_object()) Fail("", "the top level must be a JSON object");
        auto format = root.find("format");
        // Checked before any other key, so a file of a different format is refused for that and
        // not for some detail of its content. The number must be written as an integer: 1 passes,
        // 1.0 does not.
        if (format == root.end()) Fail("", "no \"format\"; this loader reads format " + std::to_string(kFormat));
        if (!format->is_number_integer() || format->get<long long>() != kFormat)
            Fail("", "format " + format->dump() + " is not supported; this loader reads format " +
                         std::to_string(kFormat));
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (it.key() == "format" || it.key() == "name") continue;
            if (it.key() == "objects") {
                if (!it->is_array()) Fail("", "\"objects\" must be a list");
                ReadObjects(*it, "", out_.objects);
                continue;
            }
            Warn("", "unknown key " + Quoted(it.key()));
        }
    }

private:
    // Never returns, and callers depend on it: they use an iterator or value right after the check
    // that guards it, and LoadData has no return after its catch blocks.
    [[noreturn]] void Fail(const std::string& path, const std::string& message) {
        throw Refused{Located(source_, path, message)};
    }
    void Warn(const std::string& path, const std::string& message) {
        out_.warnings.push_back(Located(source_, path, message));
    }

    void ReadObjects(const Json& list, const std::string& parentPath, std::vector<SceneObject>& out) {
        // An empty parent path can stand for the top level because empty names are refused below,
        // so a child list has a non-empty parent path.
        const char* listName = parentPath.empty() ? "objects" : "children";
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& j = list[i];
            std::string item = "item " + std::to_string(i) + " of \"" + listName + "\"";
            if (!j.is_object()) Fail(parentPath, item + " is not an object");
            auto name = j.find("name");
            if (name == j.end() || !name->is_string() || name->get<std::string>().empty())
                Fail(parentPath, item + " has no name");
            SceneObject o;
            o.name = name->get<std::string>();
            // Set before ReadObject, which uses it in its messages and as the parent path for the
            // children. Siblings of the same name are accepted here and end up with equal paths.
            o.path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
            ReadObject(j, o, parentPath.empty());
            out.push_back(std::move(o));
        }
    }

    // Keys that are absent leave the defaults of SceneObject in place. A known key with a wrong
    // value refuses the whole scene, while an unknown key only gives a warning.
    void ReadObject(const Json& j, SceneObject& o, bool isRoot) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = *it;
            if (key == "name") continue;
            if (key == "tag") {
                if (!v.is_string()) Fail(o.path, "\"tag\" must be a string");
                o.tag = v.get<std::string>();
            } else if (key == "layer") {
                ReadLayer(v, o);
            } else if (key == "active") {
                if (!v.is_boolean()) Fail(o.path, "\"active\" must be true or false");
                o.active = v.get<bool>();
            } else if (key == "persistent") {
                if (!v.is_boolean()) Fail(o.path, "\"persistent\" must be true or false");
                o.persistent = v.get<bool>();
                if (o.persistent && !isRoot) {
                    Warn(o.path, "only root objects can survive scene loads; \"persistent\" is ignored");
                    o.persistent = false;
                }
            } else if (key == "transform") {
                ReadTransform(v, o);
            } else if (key == "components") {
                if (!v.is_array()) Fail(o.path, "\"components\" must be a list");
                for (size_t i = 0; i < v.size(); ++i) o.components.push_back(ReadComponent(v[i], o, i));
            } else if (key == "children") {
                if (!v.is_array()) Fail(o.path, "\"children\" must be a list");
                ReadObjects(v, o.path, o.children);
            } else {
                Warn(o.path, "unknown key " + Quoted(key));
            }
        }
    }

    void ReadLayer(const Json& v, SceneObject& o) {
        if (v.is_string()) {
            // Numbered in the world the scene goes into; here only checked to fit in a table.
            if (!fileLayers_.NameToLayer(v.get<std::string>()).valid())
                Fail(o.path, "layer " + v.dump() + " cannot be given a number");
            o.layerName = v.get<std::string>();
        } else if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < 32) {
            o.layer = Layer(static_cast<int>(v.get<long long>()));
        } else {
            Fail(o.path, "\"layer\" must be a layer name or a number from 0 to 31");
        }
    }

    void ReadTransform(const Json& t, SceneObject& o) {
        if (!t.is_object()) Fail(o.path, "\"transform\" must be an object");
        for (auto it = t.begin(); it != t.end(); ++it) {
            std::string err;
            // Stays true for an unknown key, which therefore only warns; a codec that returns
            // false refuses the scene.
            bool ok = true;
            if (it.key() == "position") ok = Codec<Vector3>::Read(*it, o.position, check_, err);
            else if (it.key() == "rotation") ok = Codec<Quaternion>::Read(*it, o.rotation, check_, err);
            else if (it.key() == "scale") ok = Codec<Vector3>::Read(*it, o.scale, check_, err);
            else Warn(o.path, "unknown key " + Quoted(it.key()) + " in \"transform\"");
            if (!ok) Fail(o.path, "transform " + Quoted(it.key()) + ": " + err);
        }
    }

    SceneComponent ReadComponent(const Json& j, const SceneObject& o, size_t index) {
        std::string item = "component " + std::to_string(index);
        if (!j.is_object()) Fail(o.path, item + " is not an object");
        // "component" names the type when the type has a field called "type" of its own.
        const char* typeKey = j.contains("component") ? "component" : "type";
        auto type = j.find(typeKey);
        if (type == j.end()) Fail(o.path, item + " has no \"type\"");
        if (!type->is_string() || type->get<std::string>().empty())
            Fail(o.path, item + ": " + Quoted(typeKey) + " must be a component type name");
        SceneComponent c;
        c.type = type->get<std::string>();
        if (auto en = j.find("enabled"); en != j.end()) {
            if (!en->is_boolean()) Fail(o.path, Quoted("enabled") + " of " + c.type + " must be true or false");
            c.enabled = en->get<bool>();
        }
        const TypeInfo* info = TypeRegistry::Get().Find(c.type);
        if (!info || !info->create) {
            Warn(o.path, info ? "component type " + Quoted(c.type) + " cannot be created"
                              : "unknown component type " + Quoted(c.type));
            // Returned without fields, since there is no type to check them against. Create makes
            // the same test and skips the component; were the type registered in between, the
            // component would be created with its defaults.
            return c;
        }
        // Every value is read once into a throw-away instance, so a value of the wrong type
        // refuses the file before anything is created.
        std::unique_ptr<Component> probe = info->create();
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Only the key that named the type is skipped. In {"component": "Door", "type":
            // "sliding"} the name comes from "component", and "type" goes on to be read as a field
            // of Door.
            if (it.key() == typeKey || it.key() == "enabled") continue;
            const FieldInfo* field = info->FindField(it.key());
            if (!field) {
                Warn(o.path, "unknown field " + Quoted(it.key()) + " on " + c.type);
                continue;
            }
            std::string what = "field " + Quoted(it.key()) + " of " + c.type;
            // Points at the value in the scene text or at the root of a parsed data file. The
            // latter stays put while more files are loaded, because entries of a std::map do not
            // move on insertion.
            const Json* value = &*it;
            if (const std::string* name = DataReference(*it)) {
                value = &LoadData(*name, o.path, what);
                c.dataFiles[it.key()] = DataName(*name);
                what += " (data file " + Quoted(DataName(*name)) + ")";
            }
            std::string err;
            if (!field->set(*probe, *value, check_, err)) Fail(o.path, what + ": " + err);
            // Copied, so the SceneFile does not depend on the parser's data files, which go away
            // with the parser. Only values the probe accepted get here.
            c.fields[it.key()] = *value;
        }
        return c;
    }

    // Builds the full path that serves as the key in data_ and as the name in messages. An
    // absolute name would replace the folder in this join, so LoadData tests the name with
    // IsNameInsideFolder before calling.
    std::string DataName(const std::string& name) const {
        return (std::filesystem::path(dataDir_) / name).string();
    }

    // Reads a data file once per scene; a file that cannot be read or parsed refuses the scene.
    const Json& LoadData(const std::string& name, const std::string& path, const std::string& what) {
        if (!IsNameInsideFolder(name))
            Fail(path, what + ": data file " + Quoted(name) + " is outside the data folder; name it relative to it");
        if (dataDir_.empty())
            Fail(path, what + ": data file " + Quoted(name) + " cannot be read: no data folder was given");
        std::string file = DataName(name);
        // A second field that names the same file gets the document already parsed, without
        // another read. The reference stays good as long as the parser lives.
        if (auto it = data_.find(file); it != data_.end()) return it->second;
        std::ifstream in(file, std::ios::binary);
        if (!in) Fail(path, what + ": data file " + Quoted(file) + " cannot be read");
        std::ostringstream text;
        text << in.rdbuf();
        const std::string content = text.str();
        if (std::string deep = JsonDepthError(content); !deep.empty())
            Fail(path, what + ": data file " + Quoted(file) + " is not valid JSON: " + deep);
        try {
            // The right side is evaluated first, so a parse that throws adds no empty entry to the
            // map.
            return data_[file] = Json::parse(content);
        } catch (const Json::parse_error& e) {
            Fail(path, what + ": data file " + Quoted(file) + " is not valid JSON: " + ExceptionText(e));
        } catch (const Json::exception& e) {
            // Syntax errors went to the handler above, as their text already gives line and
            // column. What arrives here, such as a number out of range, names no place, so the
            // content is parsed again to find it.
            Fail(path, what + ": data file " + Quoted(file) + ": " + NumberFailure(e, FindFailure(content), 0));
        }
    }

    std::string source_;
    std::string dataDir_;
    SceneFile& out_;
    CheckContext check_;
    LayerTable fileLayers_;  // the layer names this file uses, to refuse a file that needs too many
    std::map<std::string, Json> data_;  // data files read so far, by path
};

// Resolves references against the scene being created, then against what the world already
// holds (objects kept from an earlier scene). Deferred fix-ups keep the place they were read at.
class SceneContext : public ReadContext {
public:
    SceneContext(const SceneFile& scene, World& world) : scene_(scene), world_(world) {}

    void Add(const std::string& path, GameObject* go) {
        // emplace keeps the first object for a path, so of two siblings with the same name the
        // path means the earlier one. The list by name keeps both, which lets ResolvePath notice
        // that a bare name is ambiguous.
        byPath_.emplace(path, go);
        byName_[go->name()].push_back(go);
    }
    void SetWhere(const std::string& path, const std::string& detail) {
        where_ = Located(scene_.source, path, detail);
    }

    GameObject* ResolvePath(const std::string& rawPath) override {
        // "/House" and "House" mean the same. An exact path wins, so a root called "Door" is found
        // even if a nested "Door" exists. Otherwise a bare name matches if exactly one object in
        // the scene bears it; with two or more the answer is null, and the world is not asked.
        // Objects are known only once Add has been called for them, so the full answer needs every
        // object created, as it is when RunDeferred runs.
        std::string path = !rawPath.empty() && rawPath[0] == '/' ? rawPath.substr(1) : rawPath;
        if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
        if (path.find('/') == std::string::npos) {
            if (auto it = byName_.find(path); it != byName_.end()) {
                if (it->second.size() == 1) return it->second.front();
                Warn(std::to_string(it->second.size()) + " objects are named " + Quoted(path) +
                     "; name the one meant by its path");
                return nullptr;
            }
        }
        WorldReadContext existing(world_);
        return existing.ResolvePath(path);
    }
    void Defer(std::function<void()> fixup) override { deferred_.push_back({where_, std::move(fixup)}); }
    void Warn(const std::string& message) override { Log::Warning(where_ + ": " + message); }
    std::string Where() const override { return where_; }
    LayerTable& layers() override { return world_.layers(); }
    AssetLibrary* assets() override { return &AssetLibrary::Of(world_); }

    void RunDeferred() {
        // Each fix-up gets back the place it was read at, so its warnings name the right field. A
        // fix-up must not call Defer itself: the vector would grow while it is being walked.
        for (auto& d : deferred_) {
            where_ = d.where;
            d.fixup();
        }
        deferred_.clear();
    }

private:
    struct Deferred {
        std::string where;
        std::function<void()> fixup;
    };
    const SceneFile& scene_;
    World& world_;
    std::string where_;
    std::map<std::string, GameObject*> byPath_;
    std::map<std::string, std::vector<GameObject*>> byName_;
    std::vector<Deferred> deferred_;
};

int CountObjects(const std::vector<SceneObject>& list) {
    int n = 0;
    for (auto& o : list) n += 1 + CountObjects(o.children);
    return n;
}

GameObject* Create(const SceneObject& o, Transform* parent, World& world, SceneContext& ctx) {
    GameObject* go = world.CreateGameObject(o.name, parent);
    go->SetTag(o.tag);
    if (o.layerName.empty()) {
        go->SetLayer(o.layer);
    } else if (Layer named = world.layers().NameToLayer(o.layerName); named.valid()) {
        go->SetLayer(named);
    } else {
        ctx.SetWhere(o.path, "");
        ctx.Warn("layer " + Quoted(o.layerName) + " has no number left; the object stays on \"Default\"");
    }
    go->transform().SetLocalPositionAndRotation(o.position, o.rotation);
    go->transform().SetLocalScale(o.scale);
    // Registered before the components and children, so a name or path is in the tables in file
    // order, parents ahead of their children.
    ctx.Add(o.path, go);
    for (const SceneComponent& spec : o.components) {
        const TypeInfo* info = TypeRegistry::Get().Find(spec.type);
        if (!info || !info->create) continue;  // reported while parsing
        Component* c = go->AddComponentByName(spec.type);
        c->SetEnabled(spec.enabled);
        for (auto it = spec.fields.begin(); it != spec.fields.end(); ++it) {
            std::string what = "field " + Quoted(it.key()) + " of " + spec.type;
            if (auto data = spec.dataFiles.find(it.key()); data != spec.dataFiles.end())
                what += " (data file " + Quoted(data->second) + ")";
            // Must come before set: Defer copies the current place along with the fix-up.
            ctx.SetWhere(o.path, what);
            std::string err;
            // The lookup is used without a test because parsing stores only keys that FindField
            // knew; a SceneFile put together in code has to keep to that. A value that fails is
            // logged and the remaining fields are still set.
            if (!info->FindField(it.key())->set(*c, *it, ctx, err))
                Log::Error(ctx.Where() + ": " + err);  // parsing accepted it; only a codec with state could
        }
    }
    for (const SceneObject& child : o.children) Create(child, &go->transform(), world, ctx);
    if (!o.active) go->SetActive(false);
    if (o.persistent && !parent) world.DontDestroyOnLoad(go);
    return go;
}

}  // namespace

// Counts nested children too: one root with two children gives 3.
int SceneFile::ObjectCount() const { return CountObjects(objects); }

bool ParseScene(const std::string& text, const std::string& source, SceneFile& out, std::string& error,
                const std::string& dataDir) {
    Json root;
    if (std::string deep = JsonDepthError(text); !deep.empty()) {
        error = Located(source, "", "not valid JSON: " + deep);
        return false;
    }
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = Located(source, "", "not valid JSON: " + ExceptionText(e));
        return false;
    } catch (const Json::exception& e) {
        // The exception names no place, so the text is parsed a second time to find the object and
        // field. This costs time only on failure.
        error = LocatedNumberFailure(source, e, FindFailure(text));
        return false;
    }
    // Filled apart from out, so a refused scene leaves the caller's previous contents untouched.
    // Warnings do not refuse it; they travel in the result until InstantiateScene logs them.
    SceneFile parsed;
    parsed.source = source;
    try {
        Parser(source, dataDir, parsed).ReadFile(root);
    } catch (const Refused& r) {
        error = r.message;
        return false;
    }
    out = std::move(parsed);
    return true;
}

std::string DataFolderFor(const std::string& scenePath) {
    // "game/scenes/town.json" and "game/town.json" both give "game/data"; a bare "town.json" gives
    // "data". Only a folder called exactly "scenes" is stepped over.
    std::filesystem::path folder = std::filesystem::path(scenePath).parent_path();
    if (folder.filename() == "scenes") folder = folder.parent_path();
    return (folder / "data").string();
}

bool ReadSceneFile(const std::string& path, SceneFile& out, std::string& error, const std::string& source) {
    // source changes only the name shown in messages; the data folder is still derived from path.
    const std::string& name = source.empty() ? path : source;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = Located(name, "", "cannot be read");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScene(text.str(), name, out, error, DataFolderFor(path));
}

// Returns the root objects in file order; the world owns them. The scene is only read, so it can
// be instantiated again, and each call has its own context, so references find the objects of
// their own copy first.
std::vector<GameObject*> InstantiateScene(const SceneFile& scene, World& world) {
    for (const std::string& w : scene.warnings) Log::Warning(w);
    SceneContext ctx(scene, world);
    std::vector<GameObject*> roots;
    world.BeginBatch();
    for (const SceneObject& o : scene.objects) roots.push_back(Create(o, nullptr, world, ctx));
    // Every object exists now: references and event bindings can be resolved.
    ctx.RunDeferred();
    world.EndBatch();
    return roots;
}

}  // namespace engine
