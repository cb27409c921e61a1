#pragma once
// The legacy clip player component: named clips of keyframed local position and
// rotation (content/clips/NAME.json or added by code), one playing at a time,
// posing the object it sits on. Stepped after Update with the animators.
#include <string>
#include <vector>

#include "platform/anim/LegacyClipPlayer.h"
#include "platform/core/Component.h"

namespace nw {

class LegacyAnimation : public Component {
public:
    std::vector<ClipRef> clips;
    std::string defaultClip;  // empty: the first clip
    bool playAutomatically = false;

    void Awake() override;
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    bool AddClip(LegacyClip clip) { return player_.AddClip(std::move(clip)); }
    // Loads content/clips/NAME.json and adds it; false (and a log line) when it cannot.
    bool AddClipNamed(const std::string& name);
    bool HasClip(std::string_view name) const { return player_.HasClip(name); }
    void Play(const std::string& name) { player_.Play(name); }
    void PlayDefault() { player_.PlayDefault(); }
    void Stop() { player_.Stop(); }
    bool IsPlaying() const { return player_.IsPlaying(); }
    bool IsPlaying(const std::string& name) const { return player_.IsPlaying(name); }

    void Step(float dt);

private:
    LegacyClipPlayer player_;
};

}  // namespace nw
