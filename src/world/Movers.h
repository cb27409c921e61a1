#pragma once
// Small movers placed on scene objects.
//
//   MoveTo        slides between its starting and a target local position on cue
//   Circles       a ring sprite that pulses: snaps back, grows and fades, every Timer seconds
//   LookAtPlayer  keeps the object turned toward the player, about its vertical axis only
#include "platform/core/Component.h"

namespace nw {

class SpriteRenderer;

class MoveTo : public Component {
public:
    Vec3 _TargetPosition;  // local
    float time = 1;        // seconds per move
    Vec3 _OriginalPosition;

    void Start() override;
    void MoveToTargetPosition();
    void MoveToOriginalPosition();
    void SetPosition(Vec3 position);

private:
    void Move(Vec3 target);
};

class Circles : public Component {
public:
    float _Range = 5;      // units the scale grows on every axis
    float _Speed = 0.8f;   // blend rate per second
    Vec3 _TargetScale, _MaxScale;
    Vec3 _OrigScale;
    Color _OrigCol = Color::White();
    Ref<SpriteRenderer> spriteRen;
    float Latency = 0;  // seconds before the first pulse
    float Timer = 5;    // seconds between pulses
    bool _Active = false;

    void Start() override;
    void Update() override;
    void ResetCircle();
};

class LookAtPlayer : public Component {
public:
    Ref<SceneObject> _PlayerTransform;

    void Start() override;
    void Update() override;
};

}  // namespace nw
