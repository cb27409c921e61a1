#include "app/Monkey.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Input.h"
#include "platform/core/KeyCode.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/CharacterController.h"
#include "autoplay/Autoplay.h"
#include "menus/TouchMenu.h"
#include "settings/Management.h"
#include "settings/Tags.h"

namespace nw::app {

namespace {

// Keys a player presses while playing; Escape and the menu keys are left out,
// so the soak plays the level rather than the pause menu.
constexpr const char* kKeys[6] = {"W", "A", "S", "D", "LeftShift", "E"};
// Gamepad buttons a player presses while playing: A (act, the touchpad click), B (run in the viewer; the
// headset's Back, left out there like Escape), X. Start and Back open menus and are left out too.
constexpr const char* kPadButtons[3] = {"JoystickButton0", "JoystickButton1", "JoystickButton2"};

// Beyond the level's objects a player can be nowhere; below its lowest one he fell through.
constexpr float kOutside = 10.0f;  // units, sideways and above
constexpr float kBelow = 2.0f;     // units under the lowest object
// The walk mesh: the feet further than this from it are away from it (reported); the nearest mesh
// more than kUnderMesh above the feet means the player is under it, fallen through a floor.
constexpr float kNearMesh = 3.0f;
constexpr float kUnderMesh = 1.5f;

// Closing a menu: a back-key press every so many frames (the settings panel's
// cover takes five), and at most so many presses (settings, options, pause).
constexpr int kBackEvery = 15;
constexpr int kBackPresses = 8;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Where(Vec3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}

void Walk(SceneObject* o, const std::function<void(SceneObject*)>& f) {
    f(o);
    for (SceneObject* child : o->Children()) Walk(child, f);
}

}  // namespace

Monkey::Monkey(std::uint64_t seed, long long frames, ControlScheme scheme) : rng_(seed), frames_(frames), scheme_(scheme) {}
Monkey::~Monkey() = default;

std::string Monkey::CheckWalkMesh(World& world, const SceneObject& player, Vec3 p) {
    const NavMesh* mesh = mesh_.get();
    if (!mesh) return "";
    const auto* body = player.GetComponent<CharacterController>();
    const Vec3 feet{p.x, p.y - (body ? body->height * 0.5f : 0.9f), p.z};
    ++meshChecks_;
    const std::optional<Vec3> near = mesh->SamplePosition(feet, kNearMesh);
    if (!near) {
        if (offMesh_++ == 0)
            firstOffMesh_ = "frame " + std::to_string(world.GetTime().frameCount) + " " + Where(p);
        return "";
    }
    if (near->y - feet.y > kUnderMesh)
        return "the player is under the walk mesh (it is " + std::to_string(near->y - feet.y).substr(0, 4) +
               " units above his feet), at " + Where(p);
    return "";
}

std::string Monkey::OffMeshNote() const {
    if (offMesh_ == 0) return "";
    return "away from the walk mesh at " + std::to_string(offMesh_) + " of " + std::to_string(meshChecks_) +
           " checks, first at " + firstOffMesh_;
}

void Monkey::Press(World& world, const char* key, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = KeyCodeFromName(key).value_or(KeyCode::None);
    e.down = down;
    world.GetInput().Push(e);
}

void Monkey::Axis(World& world, const char* name, float value) {
    InputEvent e;
    e.kind = InputEvent::Kind::Axis;
    e.axis = name;
    e.value = value;
    world.GetInput().Push(e);
}

void Monkey::ReleaseAll(World& world) {
    for (int k = 0; k < 6; ++k)
        if (held_[k]) Press(world, kKeys[k], false), held_[k] = false;
    // The pad's sticks and buttons are let go. In the viewer it stays plugged in (pulling it out pauses
    // the game); the headset's controller is put down for the keyboard, which the walkthrough plays with
    // (its first key takes the controller back).
    if (padPlugged_) {
        for (const char* axis : {"leftx", "lefty", "rightx", "righty", "righttrigger"}) Axis(world, axis, 0);
        for (int b = 0; b < 3; ++b)
            if (padHeld_[b]) Press(world, kPadButtons[b], false), padHeld_[b] = false;
        if (scheme_ == ControlScheme::OculusVR) {
            InputEvent unplug;
            unplug.kind = InputEvent::Kind::Gamepad;
            unplug.down = false;
            world.GetInput().Push(unplug);
            padPlugged_ = false;
        }
    }
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.phase = TouchPhase::Ended;
    if (stick_) e.finger = 0, e.vec = stickAt_, world.GetInput().Push(e);
    if (lookPad_) e.finger = 1, e.vec = lookAt_, world.GetInput().Push(e);
    stick_ = lookPad_ = false;
}

// The phone's menu holds the game with a panel a player can close with the back key.
void Monkey::CloseMenus(World& world) {
    const TouchMenu* menu = world.FindObjectOfType<TouchMenu>();
    // The death and game-end menus are not closed by the back key: they end the level.
    const SceneObject* from = menu ? menu->_ActiveMenu.Get() : nullptr;
    const bool closable = menu && menu->IsShown() && (!from || (from != menu->_DeathMenu.Get() && from != menu->_GameEndMenu.Get()));
    if (!closable || backPresses_ >= kBackPresses) {
        done_ = true;
        return;
    }
    const long long now = static_cast<long long>(world.GetTime().frameCount);
    if (now < closeFrame_) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = menu->backKey;
    e.down = true;
    world.GetInput().Push(e);
    e.down = false;
    world.GetInput().Push(e);
    ++backPresses_;
    closeFrame_ = now + kBackEvery;
}

std::string Monkey::Held(World& world) const {
    const TouchMenu* menu = world.FindObjectOfType<TouchMenu>();
    if (!menu || !menu->IsShown()) return "";
    auto shown = [](const Ref<SceneObject>& o) { return o.Get() && o->ActiveSelf(); };
    const bool fromDeath = menu->_ActiveMenu.Get() && menu->_ActiveMenu.Get() == menu->_DeathMenu.Get();
    const bool fromEnd = menu->_ActiveMenu.Get() && menu->_ActiveMenu.Get() == menu->_GameEndMenu.Get();
    std::string panel = shown(menu->_DeathMenu)              ? "the death menu"
                        : shown(menu->_GameEndMenu)          ? "the game-end menu"
                        : shown(menu->_PauseMenu)            ? "the pause menu"
                        : shown(menu->_SettingsMenu)         ? "the settings panel"
                        : shown(menu->_OptionsMenu)          ? "the options panel"
                        : shown(menu->_LoadingMenu)          ? "the loading cover"
                                                             : "the menu's canvas with no panel";
    if (fromDeath && panel != "the death menu") panel += " of the death menu";
    if (fromEnd && panel != "the game-end menu") panel += " of the game-end menu";
    if (fromDeath) return panel + " holds the game: the level is lost";
    if (fromEnd) return panel + " holds the game: the game's end";
    return panel + " holds the game";
}

void Monkey::FeedGamepad(World& world) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto chance = [&](float perSecond) { return unit(rng_) < perSecond / 60.0f; };
    auto frames = [&](float lo, float hi) { return frame_ + static_cast<long long>((lo + (hi - lo) * unit(rng_)) * 60); };
    if (!padPlugged_) {
        InputEvent plug;
        plug.kind = InputEvent::Kind::Gamepad;
        plug.down = true;
        world.GetInput().Push(plug);
        padPlugged_ = true;
    }
    // The left stick walks (mostly forward: y down is negative), the right one turns the head.
    auto stick = [&](Vec2& at, long long& until, const char* x, const char* y, float forward) {
        if (frame_ < until) return;
        at = chance(30) ? Vec2{} : Vec2{unit(rng_) * 2 - 1, std::clamp(unit(rng_) * 2 - 1 - forward, -1.0f, 1.0f)};
        until = frames(0.3f, 3.0f);
        Axis(world, x, at.x);
        Axis(world, y, at.y);
    };
    stick(leftStick_, leftUntil_, "leftx", "lefty", 0.6f);
    stick(rightStick_, rightUntil_, "rightx", "righty", 0.0f);
    if (triggerDown_ && frame_ >= triggerUntil_) Axis(world, "righttrigger", 0), triggerDown_ = false;
    else if (!triggerDown_ && chance(0.5f)) Axis(world, "righttrigger", 1), triggerDown_ = true, triggerUntil_ = frame_ + 3;
    const float rates[3] = {0.4f, scheme_ == ControlScheme::OculusVR ? 0.0f : 0.3f, 0.2f};
    for (int b = 0; b < 3; ++b) {
        if (padHeld_[b] && frame_ >= padUntil_[b]) Press(world, kPadButtons[b], false), padHeld_[b] = false;
        else if (!padHeld_[b] && chance(rates[b]))
            Press(world, kPadButtons[b], true), padHeld_[b] = true, padUntil_[b] = b == 1 ? frames(0.5f, 3.0f) : frame_ + 2;
    }
}

void Monkey::Feed(World& world) {
    if (frame_ >= frames_) {
        if (!released_) ReleaseAll(world);
        released_ = true;
        if (!done_) CloseMenus(world);
        return;
    }
    ++frame_;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto chance = [&](float perSecond) { return unit(rng_) < perSecond / 60.0f; };
    auto frames = [&](float lo, float hi) { return frame_ + static_cast<long long>((lo + (hi - lo) * unit(rng_)) * 60); };
    Input& input = world.GetInput();
    // Keys: walking forward most, the rest now and then, each held for a while.
    const float rates[6] = {0.8f, 0.3f, 0.2f, 0.3f, 0.2f, 0.4f};
    for (int k = 0; k < 6; ++k) {
        if (held_[k] && frame_ >= until_[k]) Press(world, kKeys[k], false), held_[k] = false;
        else if (!held_[k] && chance(rates[k]))
            Press(world, kKeys[k], true), held_[k] = true, until_[k] = k == 5 ? frame_ + 2 : frames(0.3f, 3.0f);
    }
    // Looking: a slow drift, now and then a quick turn.
    if (frame_ >= turnUntil_) {
        yawRate_ = (unit(rng_) - 0.5f) * (chance(6) ? 12.0f : 3.0f);
        turnUntil_ = frames(0.2f, 1.5f);
    }
    InputEvent look;
    look.kind = InputEvent::Kind::Look;
    look.vec = {yawRate_, (unit(rng_) - 0.5f) * 0.6f};
    input.Push(look);
    // Clicks and taps: the mouse button, a finger's tap anywhere on the screen.
    if (chance(0.5f)) {
        InputEvent click;
        click.kind = InputEvent::Kind::MouseButton;
        click.key = KeyCode::Mouse0;
        click.down = true;
        input.Push(click);
        click.down = false;
        input.Push(click);
    }
    if (scheme_ == ControlScheme::Touchscreen) {
        InputEvent t;
        t.kind = InputEvent::Kind::Touch;
        // The stick finger on the left half, the look finger on the right, each dragged about.
        auto drag = [&](bool& down, Vec2& at, long long& until, int finger, float x0, float x1) {
            if (down && frame_ >= until) {
                t.finger = finger, t.vec = at, t.phase = TouchPhase::Ended, input.Push(t);
                down = false;
            } else if (!down && chance(0.7f)) {
                at = {x0 + (x1 - x0) * unit(rng_), 0.1f + 0.6f * unit(rng_)};
                t.finger = finger, t.vec = at, t.phase = TouchPhase::Began, input.Push(t);
                down = true;
                until = frames(0.3f, 4.0f);
            } else if (down) {
                at.x = std::clamp(at.x + (unit(rng_) - 0.5f) * 0.02f, 0.0f, 1.0f);
                at.y = std::clamp(at.y + (unit(rng_) - 0.5f) * 0.02f, 0.0f, 1.0f);
                t.finger = finger, t.vec = at, t.phase = TouchPhase::Moved, input.Push(t);
            }
        };
        drag(stick_, stickAt_, stickUntil_, 0, 0.05f, 0.45f);
        drag(lookPad_, lookAt_, lookUntil_, 1, 0.55f, 0.95f);
        if (chance(0.3f)) {
            t.finger = 2, t.vec = {unit(rng_), unit(rng_)};
            t.phase = TouchPhase::Began, input.Push(t);
            t.phase = TouchPhase::Ended, input.Push(t);
        }
    }
    if (scheme_ == ControlScheme::VRGamepad || scheme_ == ControlScheme::OculusVR) FeedGamepad(world);
    // The last frame: with no menu to close, the random play ends here.
    if (frame_ == frames_) CloseMenus(world);
}

void Monkey::Bounds(World& world) {
    sceneId_ = world.ActiveSceneId();
    mesh_ = Autoplay::BuildPlayerMesh(world);
    stage_ = -1;
    bool any = false;
    for (SceneObject* root : world.Roots())
        Walk(root, [&](SceneObject* o) {
            if (o->CompareTag(tags::Playr)) return;
            const Vec3 p = o->transform.Position();
            if (!Finite(p)) return;
            if (!any) min_ = max_ = p, any = true;
            min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z)};
            max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z)};
        });
}

std::string Monkey::Check(World& world) {
    if (world.ActiveSceneId() != sceneId_) Bounds(world);
    const std::string at = "frame " + std::to_string(world.GetTime().frameCount) + " of " + world.ActiveSceneName() + ": ";
    SceneObject* player = world.FindWithTag(tags::Playr);
    const Vec3 p = player ? player->transform.Position() : Vec3{};
    if (player && !Finite(p)) return at + "the player's position is not finite";
    if (player && (p.x < min_.x - kOutside || p.x > max_.x + kOutside || p.z < min_.z - kOutside ||
                   p.z > max_.z + kOutside || p.y > max_.y + kOutside))
        return at + "the player left the level, at " + Where(p);
    if (player && p.y < min_.y - kBelow) return at + "the player fell through the floor, at " + Where(p);
    // Every transform, every half second (they cost more than the player's).
    if (world.GetTime().frameCount % 30 == 0) {
        std::string bad;
        for (SceneObject* root : world.Roots())
            Walk(root, [&](SceneObject* o) {
                if (bad.empty() && !Finite(o->transform.Position())) bad = o->Name();
            });
        if (!bad.empty()) return at + "the transform of " + bad + " is not finite";
        if (player)
            if (std::string under = CheckWalkMesh(world, *player, p); !under.empty()) return at + under;
    }
    if (const Management* m = world.FindWithTag<Management>(tags::Management)) {
        if (m->Stage < stage_)
            return at + "the story went back from stage " + std::to_string(stage_) + " to " + std::to_string(m->Stage) +
                   (player ? ", the player at " + Where(p) : "");
        stage_ = m->Stage;
    }
    return "";
}

}  // namespace nw::app
