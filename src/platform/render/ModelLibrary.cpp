/*
 * Loads composite models from JSON files on first request and keeps the outcome by name. Find
 * consults the map, reads and parses a file when the name is new, and stores either the model or
 * an empty entry for a failure. Models given to Add go into the same map, so Find returns them
 * without touching the disk.
 */
#include "platform/render/ModelLibrary.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"

namespace nw {

void ModelLibrary::SetContentDir(std::string contentDir) {
    if (contentDir == contentDir_) return;
    contentDir_ = std::move(contentDir);
    // Failures are forgotten along with models, so names are looked up afresh in the new folder.
    // Models from Add go too, and pointers returned by Find become invalid.
    models_.clear();
}

void ModelLibrary::Add(CompositeModel model) {
    std::string name = model.name;
    models_[name] = std::move(model);
}

std::string ModelLibrary::Parse(std::string_view jsonText, CompositeModel& out) {
    // The false turns parse exceptions off; bad text yields a discarded value instead.
    const nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object() || !doc.contains("parts") || !doc["parts"].is_array()) return "expected {\"parts\": [...]}";
    for (const auto& [key, value] : doc.items())
        if (key != "parts" && key != "name") return "unknown key '" + key + "'";
    LoadContext ctx;  // models hold no object references
    // After an error, out may hold the parts read before the faulty one, so callers must go by the
    // returned text.
    out.parts.clear();
    int index = 0;
    for (const nlohmann::json& p : doc["parts"]) {
        // Parts count from 0, so a fault in the third reads "part 2".
        const std::string where = "part " + std::to_string(index++) + ": ";
        if (!p.is_object()) return where + "expected an object";
        ModelPart part;
        std::string err;
        for (const auto& [key, value] : p.items()) {
            bool ok = true;
            if (key == "shape") ok = FieldCodec<std::string>::Read(value, part.shape, ctx, err);
            else if (key == "position") ok = FieldCodec<Vec3>::Read(value, part.position, ctx, err);
            else if (key == "rotation") ok = FieldCodec<Quat>::Read(value, part.rotation, ctx, err);
            else if (key == "scale") ok = FieldCodec<Vec3>::Read(value, part.scale, ctx, err);
            else if (key == "color") ok = FieldCodec<Color>::Read(value, part.tint, ctx, err);
            else if (key == "emission") {
                Color c;
                ok = FieldCodec<Color>::Read(value, c, ctx, err);
                part.emission = c;
            } else if (key == "texture") ok = FieldCodec<std::string>::Read(value, part.texture, ctx, err);
            else if (key == "textureScale") ok = FieldCodec<float>::Read(value, part.textureScale, ctx, err);
            else if (key == "name") continue;  // a note for the author
            else return where + "unknown key '" + key + "'";
            if (!ok) return where + key + ": " + err;
        }
        if (part.shape.empty()) return where + "no shape";
        out.parts.push_back(std::move(part));
    }
    return "";
}

const CompositeModel* ModelLibrary::Find(std::string_view name) {
    // An empty entry means an earlier attempt failed, and answers null without opening the file
    // again.
    if (auto it = models_.find(name); it != models_.end()) return it->second ? &*it->second : nullptr;
    // Creating the entry before any check makes each early return below leave it empty, which is
    // what records the failure. Map references survive later insertions, so slot stays usable.
    auto& slot = models_[std::string(name)];
    // Names are plain file names: no way out of the meshes folder.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos)
        return nullptr;
    const std::string path = contentDir_ + "/meshes/" + std::string(name) + ".json";
    std::ifstream file(path);
    if (!file) return nullptr;  // not a model: the caller reports the unknown mesh
    std::stringstream text;
    text << file.rdbuf();
    CompositeModel model;
    model.name = std::string(name);
    if (std::string err = Parse(text.str(), model); !err.empty()) {
        Log(path + ": " + err);
        return nullptr;
    }
    slot = std::move(model);
    // The pointer refers to the map's own entry and lasts until SetContentDir clears the map.
    return &*slot;
}

}  // namespace nw
