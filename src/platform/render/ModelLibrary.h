#pragma once
// Composite models: a few built-in shapes put together in a content file
// (content/meshes/NAME.json), so a lamp, a table or a door handle is one mesh
// name for a MeshRenderer. A model is read the first time it is asked for and
// kept; a bad file is reported once and the model draws nothing.
//
//   { "parts": [ { "shape": "cylinder", "position": [0, 0.4, 0], "rotation": [0, 0, 0],
//                  "scale": [0.05, 0.4, 0.05], "color": "#ccccccff", "emission": [1, 0.8, 0.5],
//                  "texture": "metal", "textureScale": 2 } ] }
//
// Positions are metres in the model's own frame (scaled with the object); a
// part's colour multiplies the renderer's colour, its emission and texture
// replace the renderer's when given.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace nw {

struct ModelPart {
    std::string shape;  // a built-in shape ("box", "cylinder", ...) or a mesh registered by name
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();
    Color tint = Color::White();
    std::optional<Color> emission;
    std::string texture;         // empty: the renderer's texture
    float textureScale = 0.0f;   // 0: the renderer's
};

struct CompositeModel {
    std::string name;
    std::vector<ModelPart> parts;
};

class ModelLibrary {
public:
    // contentDir holds the meshes/ folder.
    explicit ModelLibrary(std::string contentDir = {}) : contentDir_(std::move(contentDir)) {}
    void SetContentDir(std::string contentDir);

    // Null when there is no such model or its file is bad (logged once per name).
    const CompositeModel* Find(std::string_view name);
    // Parses a model from JSON text; "" on success, else what is wrong ("part 2: unknown key 'scal'").
    static std::string Parse(std::string_view jsonText, CompositeModel& out);
    // Registers a model directly (tests, generated content); replaces one of the same name.
    void Add(CompositeModel model);

private:
    std::string contentDir_;
    std::map<std::string, std::optional<CompositeModel>, std::less<>> models_;  // nullopt: known bad or missing
};

}  // namespace nw
