#pragma once
// The reticle's mark. This first version switches its sprite renderer on and
// off and carries the blend rate; the looks (idle, positive, negative) come
// with the reticle.
#include "platform/core/Component.h"

namespace nw {

class ReticleSprite : public Component {
public:
    float speed = 8.0f;  // blend rate per second for colour and scale
    int _Status = 0;     // 0 idle, 1 negative, 2 positive

    void HideReticle();
    void ShowReticle();
    bool Shown() const { return shown_; }

private:
    void SetRendererEnabled(bool on);
    bool shown_ = true;
};

}  // namespace nw
