#pragma once
// The full-view fade of one rendering camera: a colour laid over the whole
// view whose alpha animates between clear (the view is open) and covered
// (closed). FadeOut closes the view and FadeIn opens it, each over fadeTime
// game seconds, linearly from wherever the alpha is; a call that asks for the
// state the view is already in (or heading to) is ignored. The open flag
// changes at the call, so a second close in a row does nothing.
//
// With fadeOnStart (the default) the view is covered from the moment the
// component exists and fades in over fadeTime when the scene starts.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace nw {

class World;
class SceneObject;

class ScreenFade : public Component {
public:
    float fadeTime = 2.0f;  // game seconds of a fade; 0 or less switches at once
    Color fadeColor{0.01f, 0.01f, 0.01f, 1.0f};
    bool fadeOnStart = true;

    void FadeIn();
    void FadeOut();
    void SetFadeTime(float seconds) { fadeTime = seconds; }

    bool IsOpen() const { return open_; }
    bool IsFading() const { return fading_; }
    // 0 clear .. 1 fully covered.
    float Alpha() const { return alpha_; }
    // What the renderer lays over this camera's view (alpha 0: nothing).
    Color OverlayColor() const { return {fadeColor.r, fadeColor.g, fadeColor.b, fadeColor.a * alpha_}; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Begin(float target);

    bool open_ = true;
    bool fading_ = false;
    float alpha_ = 0;
    float from_ = 0, to_ = 0;
    double elapsed_ = 0;  // game seconds, summed in double so 120 frames of 1/60 s make 2 s
    float duration_ = 0;
    std::int64_t startFrame_ = -1;
};

// The overlay for a camera: the strongest of the active fades on that camera's
// object or below it (of every fade when camera is null). Alpha 0 when nothing
// covers the view.
Color ViewFadeOverlay(World& world, const SceneObject* camera = nullptr);

}  // namespace nw
