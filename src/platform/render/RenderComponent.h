#pragma once
// The common base of the components that put something into the rendered
// frame (meshes, lights, sprites, texts, flashes). The RenderSystem asks every
// active and enabled one, in scene order, to add its part.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/render/RenderFrame.h"

namespace nw {

class ModelLibrary;
class SkinLibrary;

// What a component may use while adding to the frame.
struct FrameContext {
    RenderFrame& frame;
    // A mesh by name: built-in shapes and meshes created on the renderer; invalid if unknown.
    std::function<MeshId(std::string_view)> findMesh;
    ModelLibrary* models = nullptr;  // composite models; may be null
    double time = 0;                 // game seconds
    // Logs a problem the first time it is seen (not once a frame).
    std::function<void(const std::string&)> reportOnce;
    SkinLibrary* skins = nullptr;    // skinned meshes; may be null
};

class RenderComponent : public Component {
public:
    // Called only while the component is active and enabled.
    virtual void Collect(FrameContext& context) const = 0;
};

}  // namespace nw
