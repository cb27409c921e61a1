#pragma once
// The actions an event trigger (or an interactable) runs on its object, each
// once per Action(): play a clip, play a sound, move a door, switch an object
// on or off, push an object, top the gun up with a box of rounds, move the
// player away for a while.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "world/UseAction.h"

namespace nw {

class AudioSource;
class Gun;
class LegacyAnimation;
class MeshRenderer;
class Player;
class TextMesh;
class objAmmo;
class objDoor;

// Which way Event_MoveObject pushes; the last flag on wins.
struct Direction {
    bool forward = false, back = false, left = false, right = false, up = false, down = false;
};

template <>
struct FieldCodec<Direction> {
    static std::string_view TypeName() { return "direction"; }
    static bool Read(const nlohmann::json& j, Direction& out, LoadContext& ctx, std::string& err);
    static std::string Text(const Direction& d);
};

class Event_Animation : public Component, public UseAction {
public:
    Ref<SceneObject> _AnimationObject;
    ClipRef _AnimationClip;
    Ref<LegacyAnimation> _Animation;

    void Start() override;
    UseKind Kind() const override { return UseKind::Animation; }
    void Action() override;
};

class Event_Audio : public Component, public UseAction {
public:
    float _Volume = 1.0f;
    SoundRef _AudioClip;
    Ref<AudioSource> _AudioSource;

    void Start() override;
    UseKind Kind() const override { return UseKind::Audio; }
    void Action() override;
};

class Event_Door : public Component, public UseAction {
public:
    Ref<objDoor> _Door;
    bool _Open = false;
    bool _Lock = false;

    UseKind Kind() const override { return UseKind::Door; }
    void Action() override;
};

class Event_GameObject : public Component, public UseAction {
public:
    bool _State = true;
    Ref<SceneObject> _GameObject;

    UseKind Kind() const override { return UseKind::GameObject; }
    void Action() override;
};

class Event_MoveObject : public Component, public UseAction {
public:
    float _MovePower = 0;
    Ref<SceneObject> _GameObject;
    Vec3 _Direction;
    Direction selectDirection;

    void Start() override;
    UseKind Kind() const override { return UseKind::MoveObject; }
    void Action() override;
};

class Event_SpawnAmmo : public Component, public UseAction {
public:
    int TargetAmmo = 16;
    Ref<SceneObject> _TargetAmmoBox;
    Ref<MeshRenderer> _Renderer;
    TextureRef _TexAmmoBox1, _TexAmmoBox2, _TexAmmoBox3;  // textures
    Ref<Gun> _Gun;
    Ref<objAmmo> _objAmmo;
    Ref<TextMesh> _TextMesh;

    void Start() override;
    UseKind Kind() const override { return UseKind::SpawnAmmo; }
    void Action() override;
    // The texture for a box of this many rounds.
    const AssetRef& TextureFor(int rounds) const;
};

class Event_Teleport : public Component, public UseAction {
public:
    // The eyes' blink on either side of a jump.
    static constexpr float kBlink = 0.1f;  // seconds

    Ref<SceneObject> _TargetTransform;
    bool _StaticY = false;
    Ref<SceneObject> _PlayerTransform;
    float Timer = 0;  // seconds away; 0 or less: the player stays
    Vec3 _OriginalPosition;
    Vec3 _OriginalEulerAngles;  // kept only
    bool _Active = false;
    Ref<Player> _Player;

    void Start() override;
    UseKind Kind() const override { return UseKind::Teleport; }
    void Action() override;

private:
    Routine Teleport();
};

}  // namespace nw
