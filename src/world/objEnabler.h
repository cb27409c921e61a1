#pragma once
// A pickup that disappears and switches another scene object on (a lamp, a
// passage). It goes for good once its pickup sound has finished.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace nw {

class AudioSource;
class RenderComponent;
class Collider;

class objEnabler : public Component {
public:
    SoundRef pickupSound;  // optional
    Ref<AudioSource> audSource;
    Ref<SceneObject> goToEnable;
    Ref<RenderComponent> myRen;
    Ref<Collider> myCol;

    void Start() override;
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;
    void Action();

private:
    Routine RemoveWhenQuiet();
    bool taken_ = false;
};

}  // namespace nw
