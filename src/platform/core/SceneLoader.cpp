/*
 * Turns scene and prefab JSON into objects in the World, in an all-or-nothing build. The text is
 * bounded and parsed, each top-level object is expanded into a plain tree without prefabs, and
 * that tree is built at once into objects with components. References are resolved and components
 * check the scene once all objects exist. An error on the way travels as LoadError or a JSON
 * exception, which BuildFromJson turns into Result::error after discarding what was built.
 * Building does not wake objects: Instantiate does that itself, while a caller of Build must do
 * it. The building expander, settings checks and asset checks are process-wide hooks, so they have
 * to be registered before the load that needs them.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <functional>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/RegularFile.h"
#include "platform/core/World.h"

namespace nw {
namespace {

using nlohmann::json;

// Thrown by the helpers below with the complete message, file and object path included. ReadJson,
// Build and BuildFromJson catch it; it is no std::exception, so a handler for those would miss it.
struct LoadError {
    std::string message;
};

// Expand and Merge both check against this list, so objects and override patches accept the same
// keys. A new key has to be added here and also be read somewhere, or scenes could set it with no
// effect.
const std::set<std::string, std::less<>> kObjectKeys = {"name", "prefab", "tag", "layer", "active", "persistent",
                                                        "position", "rotation", "scale", "components", "children",
                                                        "overrides", "building", "role", "$instance"};

// While this is null, an object with a "building" key fails to load.
BuildingExpander gBuildingExpander = nullptr;

// Finds where JSON nesting first passes the limit, in one pass over the text,
// so that a hostile file is refused before the parser recurses or allocates.
std::string NestingTooDeep(const std::string& text) {
    // Counts brackets only, without checking that they match: that is left to the parser. An empty
    // result means the depth is within the limit.
    int depth = 0;
    int line = 1;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and brackets after
            // it are still taken as text.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            // The count is raised before the comparison, so exactly kMaxJsonDepth open levels pass
            // and one more is refused.
            if (++depth > SceneLoader::kMaxJsonDepth)
                return "line " + std::to_string(line) + ": values nest deeper than " +
                       std::to_string(SceneLoader::kMaxJsonDepth) + " levels";
        } else if (c == ']' || c == '}') --depth;
    }
    // Stray closing brackets can take depth below zero, but that hides nothing: the parser stops
    // at the first one, before any nesting behind it.
    return "";
}

// The path is what gets opened, while label is what messages start with; for a prefab it also
// tells who used it.
json ReadJsonFile(const std::string& path, const std::string& label) {
    // Symbolic links are followed here, since the links argument keeps its default.
    const RegularFile file = ReadRegularFile(path, SceneLoader::kMaxFileBytes);
    if (file.failure == RegularFile::Failure::Open) throw LoadError{label + ": cannot open " + path};
    if (file.failure == RegularFile::Failure::NotRegular) throw LoadError{label + ": not a regular file: " + path};
    if (file.failure == RegularFile::Failure::TooLarge)
        throw LoadError{label + ": larger than " + std::to_string(SceneLoader::kMaxFileBytes) + " bytes"};
    const std::string& text = file.bytes;
    // Has to come before json::parse, which is what the depth limit protects.
    if (std::string deep = NestingTooDeep(text); !deep.empty()) throw LoadError{label + ": " + deep};
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        throw LoadError{label + ": not valid JSON: " + e.what()};
    }
}

// What one scene's build shares between its expanders and its builder: the
// objects so far (bounded: a prefab that fans out must not load for ever) and
// the object being read, so a value of the wrong type names its object.
struct BuildProgress {
    // Raised once per Expand call. A prefab instance therefore counts twice, once for the entry
    // that names the prefab and once for the prefab's own root: ten instances of a one-object
    // prefab use up twenty.
    int objects = 0;
    // Set on entering each object by both Expand and SceneBuilder::Build, and read only when a
    // JSON exception, which knows no path, has to be reported.
    std::string where;
};

// "[json.exception.type_error.302] type must be string, but is number" without the library's prefix.
std::string JsonErrorText(const char* what) {
    const std::string text = what;
    // Cuts after the last "] ", adding 2 to step over both characters. A text without the prefix
    // comes back whole, and an empty one is fine too, because text[0] is then the terminating
    // null.
    const std::size_t end = text.rfind("] ");
    return text[0] == '[' && end != std::string::npos ? text.substr(end + 2) : text;
}

// Expands prefab instances into plain object trees.
class PrefabExpander {
public:
    // The file string is used for messages only. The progress is held by reference and handed on
    // to the expanders of inner prefabs, so the object limit covers the whole scene and not each
    // prefab.
    PrefabExpander(World& world, std::string file, BuildProgress& progress)
        : world_(world), file_(std::move(file)), progress_(progress) {}

    // prefabDepth counts prefabs inside prefabs; level counts objects from the scene's root.
    json Expand(const json& object, const std::string& path, int prefabDepth = 0, int level = 1) {
        // Set before anything is looked at, so that a JSON exception raised further down names
        // this object.
        progress_.where = file_ + ": " + path;
        if (!object.is_object()) throw LoadError{file_ + ": " + path + ": expected an object"};
        if (object.contains("name") && !object["name"].is_string())
            throw LoadError{file_ + ": " + path + ": name: expected a string"};
        if (++progress_.objects > SceneLoader::kMaxObjects)
            throw LoadError{file_ + ": " + path + ": the scene holds more than " + std::to_string(SceneLoader::kMaxObjects) +
                            " objects (prefabs expanded)"};
        if (level > SceneLoader::kMaxObjectDepth)
            throw LoadError{file_ + ": " + path + ": objects nest deeper than " +
                            std::to_string(SceneLoader::kMaxObjectDepth) + " levels"};
        for (auto& [key, value] : object.items())
            if (!kObjectKeys.contains(key)) throw LoadError{file_ + ": " + path + ": unknown key '" + key + "'"};
        json result;
        if (object.contains("prefab")) {
            // This also ends a prefab that contains itself: each round adds one to prefabDepth
            // until the limit is met.
            if (prefabDepth >= SceneLoader::kMaxPrefabDepth)
                throw LoadError{file_ + ": " + path + ": prefabs nest deeper than " +
                                std::to_string(SceneLoader::kMaxPrefabDepth) + " levels"};
            if (!object["prefab"].is_string()) throw LoadError{file_ + ": " + path + ": prefab: expected a prefab name"};
            const std::string prefab = object["prefab"].get<std::string>();
            // Checked before the name becomes part of a file path. The message shows at most 80
            // bytes of it.
            if (!SceneLoader::IsContentName(prefab))
                throw LoadError{file_ + ": " + path + ": prefab: not a prefab name: '" + prefab.substr(0, 80) + "'"};
            // Labels chain up through nested prefabs. A prefab Lamp used in Hall.json gives
            // "Lamp.json (prefab used by Hall.json at /Room/Lamp)", and a prefab inside Lamp
            // carries that whole text in its own label.
            const std::string label = prefab + ".json (prefab used by " + file_ + " at " + path + ")";
            json base = ReadJsonFile(world_.PrefabPath(prefab), label);
            PrefabExpander inner(world_, label, progress_);
            const std::string baseName = base.is_object() && base.contains("name") && base["name"].is_string()
                                             ? base["name"].get<std::string>()
                                             : prefab;
            // The prefab's root takes the place of the instance, so level stays the same and only
            // prefabDepth grows. Paths in messages start anew at the prefab's root, since the
            // label already tells where it was used.
            result = inner.Expand(base, "/" + baseName, prefabDepth + 1, level);
            // The mark tells SceneBuilder::Build that "./" references below are relative to this
            // object. The merge comes after the prefab is fully expanded, so the instance has the
            // last word over nested prefabs too.
            result["$instance"] = true;
            Merge(result, object, path);
            if (object.contains("overrides")) {
                if (!object["overrides"].is_object()) throw LoadError{file_ + ": " + path + ": overrides: expected an object"};
                for (auto& [childPath, patch] : object["overrides"].items()) {
                    // Looked up in the expanded tree, so parts of nested prefabs can be reached by
                    // their names. The instance's own children and building parts are added
                    // further down and are out of reach here.
                    json* target = FindByPath(result, childPath);
                    if (!target) throw LoadError{file_ + ": " + path + ": overrides: no child '" + childPath + "' in prefab " + prefab};
                    Merge(*target, patch, path + "/" + childPath);
                    // Children given to a prefab's part are added after its own, as on the instance itself.
                    if (patch.is_object() && patch.contains("children")) {
                        const std::string partPath = path + "/" + childPath;
                        if (!patch["children"].is_array()) throw LoadError{file_ + ": " + partPath + ": children: expected a list"};
                        // Works out how deep the patched part lies, as Expand was never called for
                        // it from here. With the instance at level 2 and the path "Arm/Hand", one
                        // slash gives 2 + 1 + 1 = 4, and a child added to Hand is at level 5.
                        const int partLevel = level + 1 + static_cast<int>(std::count(childPath.begin(), childPath.end(), '/'));
                        for (const json& child : patch["children"])
                            (*target)["children"].push_back(Expand(child, partPath + "/" + ChildName(child), prefabDepth, partLevel + 1));
                    }
                }
            }
        } else {
            if (object.contains("overrides")) throw LoadError{file_ + ": " + path + ": overrides only apply to prefab instances"};
            // Copy the object's own values only: its children are expanded below.
            result = json::object();
            // The children are left out because a copied list would keep its prefabs unexpanded
            // and then get the expanded ones appended as well.
            for (auto& [key, value] : object.items())
                if (key != "children") result[key] = value;
            result["children"] = json::array();
        }
        if (object.contains("building")) {
            // The description is replaced by the objects made from it, which become ordinary
            // children.
            result.erase("building");
            if (!gBuildingExpander) throw LoadError{file_ + ": " + path + ": building: level geometry is not built into this program"};
            std::string error;
            const json built = gBuildingExpander(object["building"], error);
            // The expander's error continues the path. "walls: too thin" becomes "building/walls:
            // too thin", while ": too thin" is about the building as a whole and becomes
            // "building: too thin".
            if (!error.empty() || !built.is_array()) {
                throw LoadError{file_ + ": " + path + ": building" + (error.empty() || error[0] == ':' ? "" : "/") + error};
            }
            // Generated objects go through Expand like written ones, so they count towards the
            // limits, have their keys checked and may use prefabs. They come before the object's
            // own children.
            for (const json& child : built)
                result["children"].push_back(Expand(child, path + "/" + ChildName(child), prefabDepth, level + 1));
        }
        // For a prefab instance these are added behind the children the prefab brought along; they
        // do not replace them.
        if (object.contains("children")) {
            if (!object["children"].is_array()) throw LoadError{file_ + ": " + path + ": children: expected a list"};
            for (const json& child : object["children"])
                result["children"].push_back(Expand(child, path + "/" + ChildName(child), prefabDepth, level + 1));
        }
        // Build reads object["children"] through a const json, where a missing key is undefined
        // behaviour. Each result must therefore leave here with the list, even an empty one.
        if (!result.contains("children")) result["children"] = json::array();
        return result;
    }

private:
    // Used for paths in messages only, so it accepts a child of any shape; Expand then judges the
    // child itself.
    static std::string ChildName(const json& child) {
        if (child.is_object() && child.contains("name") && child["name"].is_string()) return child["name"].get<std::string>();
        return "?";
    }

    // Instance values win over the prefab's; components merge by type.
    void Merge(json& into, const json& patch, const std::string& path) {
        // Ordinary values are replaced whole: a patch with a "position" replaces all of it. Only
        // components are combined.
        if (!patch.is_object()) throw LoadError{file_ + ": " + path + ": expected an object"};
        for (auto& [key, value] : patch.items()) {
            // Expand appends children itself; copying the key here would throw away those the
            // prefab brought.
            if (key == "prefab" || key == "children" || key == "overrides") continue;
            if (!kObjectKeys.contains(key)) throw LoadError{file_ + ": " + path + ": unknown key '" + key + "'"};
            if (key != "components") {
                into[key] = value;
                continue;
            }
            if (!value.is_array()) throw LoadError{file_ + ": " + path + ": components: expected a list"};
            if (!into.contains("components")) into["components"] = json::array();
            for (const json& c : value) {
                if (!c.is_object() || !c.contains("type")) throw LoadError{file_ + ": " + path + ": each component needs a \"type\""};
                json* existing = nullptr;
                // The first component of the type is taken. Where the prefab has two of one type,
                // a patch reaches only the first, and two patch entries of that type both land on
                // it.
                for (json& e : into["components"])
                    if (e.value("type", std::string()) == c["type"]) {
                        existing = &e;
                        break;
                    }
                // Overwrites field by field, one level deep: {"range": 5, "speed": 2} patched with
                // {"range": 9} keeps speed 2, but a field that is itself an object is replaced
                // whole. A type not there yet is appended.
                if (existing) existing->update(c);
                else into["components"].push_back(c);
            }
        }
    }

    // Walks down one name per step, "Arm/Hand" being child Hand of child Arm, and takes the first
    // child of each name. The result points into root and lasts only as long as the lists above it
    // are not changed.
    static json* FindByPath(json& root, const std::string& path) {
        json* at = &root;
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t slash = path.find('/', start);
            const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            json* next = nullptr;
            for (json& child : (*at)["children"])
                if (child.value("name", std::string()) == part) {
                    next = &child;
                    break;
                }
            if (!next) return nullptr;
            at = next;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return at;
    }

    World& world_;
    std::string file_;
    BuildProgress& progress_;
};

}  // namespace

// There is one expander at a time: a later call replaces it, and null takes it away.
void SetBuildingExpander(BuildingExpander expander) {
    gBuildingExpander = expander;
}

namespace {
// A function-local static is created on first use, so checks can be added from static initialisers
// of other files, whatever order those run in.
std::vector<SettingsCheck>& SettingsChecks() {
    static std::vector<SettingsCheck> checks;
    return checks;
}
}  // namespace

// Checks run in the order added and are not compared, so one added twice runs twice.
void AddSettingsCheck(SettingsCheck check) { SettingsChecks().push_back(check); }

namespace {
// An AssetKind's value is its index in the table, so a new kind needs a higher count here and a
// case in AssetKindName.
constexpr std::size_t kAssetKinds = 5;
AssetCheck gAssetChecks[kAssetKinds] = {};
}  // namespace

std::string_view AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Sound: return "sound";
        case AssetKind::Mesh: return "mesh";
        case AssetKind::AnimationClip: return "animation clip";
        case AssetKind::AnimatorController: return "animator";
        case AssetKind::Texture: return "texture";
    }
    // Reached only by a value outside the cases. Without a default label, compilers can warn when
    // a new kind has no case.
    return "asset";
}

void SetAssetCheck(AssetKind kind, AssetCheck check) {
    gAssetChecks[static_cast<std::size_t>(kind)] = check;
}

// An empty result means no complaint, which is also the answer when no check is set for the kind.
std::string CheckAsset(World& world, AssetKind kind, const std::string& name) {
    const AssetCheck check = gAssetChecks[static_cast<std::size_t>(kind)];
    return check ? check(world, name) : std::string();
}

// Builds the object trees; a friend of SceneObject to attach components before Awake.
class SceneBuilder {
public:
    SceneBuilder(World& world, std::string file, int sceneId, BuildProgress& progress)
        : world_(world), file_(std::move(file)), sceneId_(sceneId), progress_(progress) {}

    // Creates the object, then its components, then its children, so a parent exists before
    // anything below it. Expects a tree that came out of Expand.
    SceneObject* Build(const json& object, SceneObject* parent, SceneObject* instanceRoot, const std::string& parentPath) {
        const std::string name = object.contains("name") && object["name"].is_string() ? object["name"].get<std::string>() : "";
        const std::string path = parentPath + "/" + (name.empty() ? "?" : name);
        progress_.where = file_ + ": " + path;
        if (name.empty()) throw LoadError{file_ + ": " + path + ": every object needs a name"};
        SceneObject* o = world_.CreateObject(name, parent);
        // CreateObject has already put the object into the world, so it is recorded before
        // anything below can throw; otherwise Discard would miss a root.
        built_.push_back(o);
        if (!parent) roots_.push_back(o);
        // The nearest instance above wins. Children that the scene adds to an instance lie below
        // it as well, so their "./" paths also start there.
        if (object.value("$instance", false)) instanceRoot = o;
        ApplyObjectValues(*o, object, path);
        if (object.contains("components")) {
            const json& list = object["components"];
            if (!list.is_array()) throw LoadError{file_ + ": " + path + ": components: expected a list"};
            for (const json& c : list) BuildComponent(*o, c, instanceRoot, path);
        }
        for (const json& child : object["children"]) Build(child, o, instanceRoot, path);
        return o;
    }

    // Must wait until every top-level object is built, because a reference may name an object
    // further down the file.
    void ResolveReferences() {
        for (auto& d : deferred_) {
            SceneObject* target = Resolve(d.path, d.instanceRoot.Get());
            if (!target) throw LoadError{file_ + ": " + d.where + ": no object at path '" + d.path + "'"};
            if (std::string err = d.assign(target); !err.empty())
                throw LoadError{file_ + ": " + d.where + ": '" + d.path + "': " + err};
        }
    }

    // Each component's own check of the finished scene (what one object's fields
    // cannot tell alone, such as a name that must exist elsewhere in the scene).
    void CheckComponents() {
        // Runs after ResolveReferences, so a component sees its object references filled in.
        for (SceneObject* o : built_)
            for (const auto& c : o->Components())
                if (std::string err = c->CheckLoadedScene(roots_); !err.empty())
                    throw LoadError{file_ + ": /" + ObjectPath(o) + ": " + c->Type().name + ": " + err};
    }

    // Ends the use of this builder: roots_ is emptied, but built_ and deferred_ keep their
    // entries.
    void Discard() {
        for (SceneObject* root : roots_) world_.DiscardUnawakened(root);
        roots_.clear();
    }

    const std::vector<SceneObject*>& Roots() const { return roots_; }

private:
    // A reference read from a component field whose target may not exist yet. The function assign
    // stores the target and returns an error text, empty on success.
    struct Deferred {
        std::string path;
        std::string where;
        Ref<SceneObject> instanceRoot;
        std::function<std::string(SceneObject*)> assign;
    };

    // A key that is absent leaves the object's value as it is. The fail helper throws, so nothing
    // after a call to it runs.
    void ApplyObjectValues(SceneObject& o, const json& object, const std::string& path) {
        auto fail = [&](const std::string& key, const std::string& what) {
            throw LoadError{file_ + ": " + path + ": " + key + ": " + what};
        };
        if (object.contains("active")) {
            if (!object["active"].is_boolean()) fail("active", "expected true or false");
            o.SetActive(object["active"].get<bool>());
        }
        if (object.contains("tag")) {
            if (!object["tag"].is_string()) fail("tag", "expected a string");
            o.SetTag(object["tag"].get<std::string>());
        }
        if (object.contains("role")) {
            const json& r = object["role"];
            // '/' and '@' are refused because ResolveRole takes "@role/part" apart at them.
            if (!r.is_string() || r.get<std::string>().empty() || r.get<std::string>().find_first_of("/@ ") != std::string::npos)
                fail("role", "expected a role name (no '/', '@' or spaces)");
            const std::string role = r.get<std::string>();
            // The object itself is already in built_, hence the test against &o. Only this scene
            // is searched: a persistent object may have the same role, and ResolveRole then
            // prefers this scene's.
            for (const SceneObject* other : built_)
                if (other != &o && other->Role() == role)
                    fail("role", "'" + role + "' is already the role of /" + ObjectPath(other));
            o.SetRole(role);
        }
        if (object.contains("layer")) {
            const json& l = object["layer"];
            if (l.is_string()) {
                auto layer = world_.Layers().NameToLayer(l.get<std::string>());
                if (!layer) fail("layer", "unknown layer '" + l.get<std::string>() + "'");
                o.SetLayer(*layer);
            } else if (l.is_number_unsigned() && l.get<std::uint64_t>() < LayerTable::kCount) {
                // Compared as 64 bits before narrowing to int, so 4294967299 is refused and does
                // not wrap round to layer 3. Negative numbers and fractions are not unsigned and
                // end in the error below.
                o.SetLayer(static_cast<int>(l.get<std::uint64_t>()));
            } else {
                fail("layer", "expected a layer name or a number from 0 to 31");
            }
        }
        // FieldCodec wants a context, but a vector holds no reference that would need one.
        LoadContext unused;
        std::string err;
        Vec3 v;
        if (object.contains("position")) {
            if (!FieldCodec<Vec3>::Read(object["position"], v, unused, err)) fail("position", err);
            o.transform.SetLocalPosition(v);
        }
        if (object.contains("rotation")) {
            if (!FieldCodec<Vec3>::Read(object["rotation"], v, unused, err)) fail("rotation", err + " (Euler degrees)");
            o.transform.SetLocalEulerAngles(v);
        }
        if (object.contains("scale")) {
            if (!FieldCodec<Vec3>::Read(object["scale"], v, unused, err)) fail("scale", err);
            o.transform.SetLocalScale(v);
        }
        if (object.contains("persistent")) {
            if (!object["persistent"].is_boolean()) fail("persistent", "expected true or false");
            if (object["persistent"].get<bool>()) o.MarkPersistent();
        }
    }

    void BuildComponent(SceneObject& o, const json& c, SceneObject* instanceRoot, const std::string& path) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            throw LoadError{file_ + ": " + path + ": each component needs a \"type\""};
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) throw LoadError{file_ + ": " + path + ": unknown component type '" + typeName + "'"};
        if (!type->create) throw LoadError{file_ + ": " + path + ": component type '" + typeName + "' is abstract"};
        // Attached before its fields are read, so a bad field leaves a half-filled component
        // behind; BuildFromJson then discards the whole tree.
        Component* component = o.Attach(type->create(), *type, false);
        const std::string where = path + ": " + typeName;
        LoadContext ctx;
        ctx.world = &world_;
        // The callback refers to this call's instanceRoot, so a field reader may call it only
        // while reading and must not keep it. The assign function it passes in does live on until
        // ResolveReferences, so it must not refer to the reader's locals.
        ctx.deferObject = [&, where](const std::string& refPath, std::function<std::string(SceneObject*)> assign) {
            deferred_.push_back({refPath, where, instanceRoot, std::move(assign)});
        };
        // nlohmann::json keeps keys sorted, so fields are set in alphabetical order and not in the
        // order of the file.
        for (auto& [key, value] : c.items()) {
            if (key == "type") continue;
            // Handled ahead of the type's own fields, so a component field called "enabled" could
            // not be set from a scene.
            if (key == "enabled") {
                if (!value.is_boolean()) throw LoadError{file_ + ": " + where + ": enabled: expected true or false"};
                component->SetEnabled(value.get<bool>());
                continue;
            }
            const FieldInfo* field = type->FindField(key);
            // Tells a known but read-only name from a misspelt one; both are errors.
            if (!field && type->FindProperty(key))
                throw LoadError{file_ + ": " + where + "." + key + ": run-time state (read-only); a scene cannot set it"};
            if (!field) throw LoadError{file_ + ": " + where + ": unknown field '" + key + "'"};
            std::string err;
            if (!field->read(*component, value, ctx, err)) throw LoadError{file_ + ": " + where + "." + key + ": " + err};
        }
    }

    // "./A/B" is relative to the prefab instance the reference was written in;
    // "." is that instance itself; anything else starts at a root of this scene.
    SceneObject* Resolve(const std::string& path, SceneObject* instanceRoot) const {
        // Null when the reference stands outside any instance, which ResolveReferences reports as
        // a missing object.
        if (path == ".") return instanceRoot;
        if (path.rfind('@', 0) == 0) return ResolveRole(path);
        if (path.rfind("./", 0) == 0) return instanceRoot ? instanceRoot->Find(path.substr(2)) : nullptr;
        const std::size_t slash = path.find('/');
        const std::string rootName = path.substr(0, slash);
        // Roots may share a name: if the rest of the path is not below the first, the next one is
        // tried. Among the surviving objects further down, which have scene id 0, the first root
        // of that name decides.
        for (SceneObject* root : roots_)
            if (root->Name() == rootName) {
                if (slash == std::string::npos) return root;
                if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
            }
        // Objects of an earlier scene that survive loads (the settings object).
        for (SceneObject* root : world_.Roots())
            if (root->SceneId() == 0 && root->Name() == rootName)
                return slash == std::string::npos ? root : root->Find(path.substr(slash + 1));
        return nullptr;
    }

    // "@role" or "@role/part/below": the object of this scene (or a persistent one) that declares the role.
    SceneObject* ResolveRole(const std::string& path) const {
        // For "@door/hinge" the slash is at 5, so the role is the 4 characters from 1, "door", and
        // "hinge" is then looked up below that object.
        const std::size_t slash = path.find('/');
        const std::string role = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        const auto below = [&](SceneObject* o) { return slash == std::string::npos ? o : o->Find(path.substr(slash + 1)); };
        for (SceneObject* o : built_)
            if (o->Role() == role) return below(o);
        // Visit cannot be stopped early, so found is tested at each object to keep the first
        // match.
        SceneObject* found = nullptr;
        for (SceneObject* root : world_.Roots())
            if (root->SceneId() == 0 && !found)
                Visit(root, [&](SceneObject* o) {
                    if (!found && o->Role() == role) found = o;
                });
        return found ? below(found) : nullptr;
    }
    static void Visit(SceneObject* o, const std::function<void(SceneObject*)>& f) {
        f(o);
        for (SceneObject* c : o->Children()) Visit(c, f);
    }

    World& world_;
    std::string file_;
    [[maybe_unused]] int sceneId_;
    BuildProgress& progress_;
    // Every object of the scene in order of creation, parents before children; roots_ holds those
    // without a parent.
    std::vector<SceneObject*> built_;
    std::vector<SceneObject*> roots_;
    std::vector<Deferred> deferred_;
};

// Applies the same size and depth limits as a scene load. The error is written only on failure.
std::optional<json> SceneLoader::ReadJson(const std::string& path, const std::string& label, std::string& error) {
    try {
        return ReadJsonFile(path, label);
    } catch (const LoadError& e) {
        error = e.message;
    }
    return std::nullopt;
}

// The name must stay a single file name once a folder and ".json" are put around it. "Level.01"
// passes, while "a/b", "a..b" and an empty name do not. The limit of 128 is in bytes, not
// characters.
bool SceneLoader::IsContentName(std::string_view name) {
    return !name.empty() && name.size() <= 128 && name.find_first_of("/\\") == std::string_view::npos &&
           name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

SceneLoader::Result SceneLoader::Build(const std::string& sceneName) {
    const std::string file = sceneName + ".json";
    Result result;
    if (!IsContentName(sceneName)) {
        result.error = "Not a scene name: '" + sceneName + "'";
        return result;
    }
    try {
        const json scene = ReadJsonFile(world_.ScenePath(sceneName), file);
        // Reports its own failures in the Result, so the handler below is there for ReadJsonFile.
        return BuildFromJson(scene, file);
    } catch (const LoadError& e) {
        result.error = e.message;
        return result;
    }
}

// On success the new scene id stays active and the scene name is unchanged; on failure the
// previous id is put back.
SceneLoader::Result SceneLoader::BuildFromJson(const json& scene, const std::string& file) {
    Result result;
    const int previousScene = world_.ActiveSceneId();
    const int sceneId = world_.NewSceneId();
    // New objects belong to the new scene while it is built.
    world_.SetActiveScene(world_.ActiveSceneName(), sceneId);
    // Declared before the builder and the expander, which both keep a reference to it.
    BuildProgress progress;
    SceneBuilder builder(world_, file, sceneId, progress);
    try {
        if (!scene.is_object()) throw LoadError{file + ": expected a JSON object with \"objects\""};
        for (auto& [key, value] : scene.items())
            if (key != "scene" && key != "settings" && key != "objects") throw LoadError{file + ": unknown key '" + key + "'"};
        if (!scene.contains("objects") || !scene["objects"].is_array()) throw LoadError{file + ": objects: expected a list"};
        const json noSettings;
        // Run before the first object is created, so bad settings cost no clean-up. Without a
        // "settings" key each check is given null.
        for (SettingsCheck check : SettingsChecks())
            if (std::string err = check(scene.contains("settings") ? scene["settings"] : noSettings); !err.empty())
                throw LoadError{file + ": " + err};
        PrefabExpander expander(world_, file, progress);
        for (const json& object : scene["objects"]) {
            const bool named = object.is_object() && object.contains("name") && object["name"].is_string();
            const json expanded = expander.Expand(object, "/" + (named ? object["name"].get<std::string>() : "?"));
            builder.Build(expanded, nullptr, nullptr, "");
        }
        // The order matters: references need all objects, and the component checks need the
        // references.
        builder.ResolveReferences();
        builder.CheckComponents();
    } catch (const LoadError& e) {
        builder.Discard();
        world_.SetActiveScene(world_.ActiveSceneName(), previousScene);
        result.error = e.message;
        return result;
    } catch (const json::exception& e) {
        // Comes from a value of the wrong type that no explicit check caught. The message starts
        // with the last object entered, or with just the file if none was reached, as in
        // "Hall.json: /Room: type must be string, but is number".
        builder.Discard();
        world_.SetActiveScene(world_.ActiveSceneName(), previousScene);
        result.error = (progress.where.empty() ? file : progress.where) + ": " + JsonErrorText(e.what());
        return result;
    }
    result.roots = builder.Roots();
    result.settings = scene.contains("settings") ? scene["settings"] : json();
    result.sceneId = sceneId;
    return result;
}

// Wraps the prefab in a scene of one object, so it passes the same limits and checks, settings
// checks with null included. Path references can reach the prefab itself and objects with scene id
// 0, but no others of the running scene.
SceneObject* SceneLoader::Instantiate(const std::string& prefabName, SceneObject* parent) {
    json scene = {{"objects", json::array({{{"prefab", prefabName}}})}};
    const int sceneId = world_.ActiveSceneId();
    Result r = BuildFromJson(scene, prefabName + ".json");
    // A successful build leaves its own scene id active, so the caller's is put back.
    world_.SetActiveScene(world_.ActiveSceneName(), sceneId);
    if (!r.error.empty()) {
        Log(r.error);
        return nullptr;
    }
    // The list held exactly one object, so a build without error has exactly one root.
    SceneObject* root = r.roots.front();
    // The parent is set before waking, so components wake in their final place in the tree.
    if (parent) root->SetParent(parent, false);
    world_.AwakeObjects(r.roots);
    return root;
}

}  // namespace nw
