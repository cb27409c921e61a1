#pragma once
// Builds scenes and prefabs from their JSON files (see docs/scene-format.md).
// A scene with any error is refused whole: every object built so far is
// discarded before any Awake ran, and the error names the file, the object path
// and the bad name or value.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nw {

class World;
class SceneObject;

// Expands an object's "building" section (level geometry written as rooms,
// walls with openings, blocks, ramps and stairs) into its child objects, in the
// scene format. On bad input it returns null and sets error to "where: reason",
// where is a path inside the section. Set once by platform/level.
using BuildingExpander = nlohmann::json (*)(const nlohmann::json& building, std::string& error);
void SetBuildingExpander(BuildingExpander expander);

// A check of the scene's "settings" section (null when it has none) by the
// folder that reads part of it: "" when fine, else "settings.key.field: reason",
// and the scene is refused. Set by platform folders at start-up.
using SettingsCheck = std::string (*)(const nlohmann::json& settings);
void AddSettingsCheck(SettingsCheck check);

class SceneLoader {
public:
    explicit SceneLoader(World& world) : world_(world) {}

    // Limits of what a scene or prefab file may hold; past them the scene is refused.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    static constexpr int kMaxJsonDepth = 128;   // arrays and objects inside each other
    static constexpr int kMaxObjectDepth = 64;  // scene objects inside each other, prefabs expanded
    static constexpr int kMaxPrefabDepth = 16;  // prefab instances inside prefabs
    static constexpr int kMaxObjects = 100000;  // objects of one scene, prefabs expanded

    // Reads a scene or prefab file as the loader does (a bounded regular file, no
    // FIFO, nesting checked before parsing); nullopt and error naming label otherwise.
    static std::optional<nlohmann::json> ReadJson(const std::string& path, const std::string& label, std::string& error);

    // Scene, prefab and asset names are plain file names: nothing leads out of their folder.
    static bool IsContentName(std::string_view name);

    struct Result {
        std::vector<SceneObject*> roots;
        nlohmann::json settings;  // the scene's "settings" section
        int sceneId = 0;
        std::string error;  // empty on success
    };

    // Builds the named scene's objects (not yet awake).
    Result Build(const std::string& sceneName);
    // Builds a scene from JSON already in memory; fileLabel names it in errors.
    Result BuildFromJson(const nlohmann::json& scene, const std::string& fileLabel);
    // Creates a prefab instance at run time (awake at once); null and a log line on error.
    SceneObject* Instantiate(const std::string& prefabName, SceneObject* parent = nullptr);

private:
    World& world_;
};

}  // namespace nw
