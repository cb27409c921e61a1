#include "world/InteractionHint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiText.h"
#include "settings/GameParts.h"
#include "settings/Tags.h"
#include "world/Markers.h"

namespace nw {
namespace {

float ScreenHeight(World& world) { return static_cast<float>(std::max(1, world.GetInput().ScreenHeight())); }
float ScreenWidth(World& world) { return static_cast<float>(std::max(1, world.GetInput().ScreenWidth())); }

}  // namespace

void InteractionHint::HideUnderHeadGaze() {
    // Look-at objects are not offered under head gaze, so neither is their hint.
    const SceneObject* parent = Object()->Parent();
    if (!parent || !parent->GetComponent<objWatchable>()) return;
    const SceneObject* player = GetWorld().FindWithTag(tags::Playr);
    const auto* interactions = player ? player->GetComponentInChildren<InputModeHolder>(true) : nullptr;
    if (interactions && interactions->CurrentInputMode() == ControlScheme::VR) Object()->SetActive(false);
}

void InteractionHint::Start() {
    HideUnderHeadGaze();
    if (SceneObject* icon = Object()->FindChild("Icon")) {
        _Icon = icon;
        _OriginalIconScale = icon->transform.LocalScale();
        _IconRenderer = icon->GetComponent<SpriteRenderer>();
        if (const SpriteRenderer* r = _IconRenderer.Get()) _OriginalIconColor = r->GetColor();
    }
    if (_Icon) {
        ShowIcon(_Active);
    } else {
        const SceneObject* parent = Object()->Parent();
        Log("Icon & Text missing on: " + (parent ? parent->Name() : std::string()) + "/" + Object()->Name());
        Object()->SetActive(false);
    }
}

void InteractionHint::ShowIcon(bool on) {
    if (SceneObject* icon = _Icon.Get()) icon->SetActive(on);
}

void InteractionHint::Refresh() { ShowIcon(_Active && !_Lit && !_Hushed); }

void InteractionHint::OnTriggerEnter(const ContactInfo& contact) {
    if (!contact.other || !contact.other->CompareTag(tags::Playr) || _Active) return;
    _Active = true;
    Refresh();
}

void InteractionHint::OnTriggerExit(const ContactInfo& contact) {
    if (!contact.other || !contact.other->CompareTag(tags::Playr) || !_Active) return;
    _Active = false;
    ShowIcon(false);
}

// Aimed at, the reticle's ring and the label name the object: a second ring beside the reticle read as
// another mark (the radio, the revolver, the cellar), so the icon steps aside until the aim moves on.
void InteractionHint::Visible() {
    if (!_Icon) return;
    _Lit = true;
    ShowIcon(false);
}

void InteractionHint::Transparent() {
    if (!_Icon) return;
    _Lit = false;
    Refresh();
}

void InteractionHint::Hush(bool hushed) {
    _Hushed = hushed;
    if (_Icon) Refresh();
}

void InteractionHint::LateUpdate() {
    if (!checkedScheme_) {
        // The control set-up may run after this hint started.
        checkedScheme_ = true;
        HideUnderHeadGaze();
    }
    SceneObject* icon = _Icon.Get();
    const SpriteRenderer* r = _IconRenderer.Get();
    if (!icon || !r || !icon->ActiveInHierarchy()) return;
    World& world = GetWorld();
    const Camera* camera = Camera::Main(world);
    if (!camera) return;
    // Keep the icon at least _MinIconPixels high on screen: far away or on a
    // small screen it grows rather than shrinking to an unreadable speck.
    const Vec3 base = _OriginalIconScale;
    Transform& t = icon->transform;
    const float parentScale = t.LossyScale().y / std::max(1e-6f, t.LocalScale().y);
    const float worldHeight = r->size.y * base.y * parentScale;
    const float distance = Vec3::Dot(t.Position() - camera->GetTransform().Position(), camera->GetTransform().Forward());
    if (distance <= 0.01f || worldHeight <= 0) return;
    const float viewHeight = 2.0f * distance * std::tan(camera->fieldOfView * 0.5f * mathf::kDeg2Rad);
    const float pixels = worldHeight / viewHeight * ScreenHeight(world);
    const float grow = std::max(1.0f, _MinIconPixels / pixels);
    t.SetLocalScale(base * grow);
}

void Underline::Start() { tex = Object()->GetComponent<UiText>(); }

void Underline::LateUpdate() {
    UiText* text = tex.Get();
    if (!text) return;
    // Points are for a screen 720 high and grow with the screen's height; the
    // canvas scale turns canvas pixels into screen pixels.
    World& world = GetWorld();
    const Vec2 screen{ScreenWidth(world), ScreenHeight(world)};
    const Canvas* canvas = Object()->GetComponentInParent<Canvas>();
    const float canvasScale = canvas ? std::max(1e-3f, canvas->ScaleFor(screen)) : 1.0f;
    const float wanted = std::max(points * screen.y / 720.0f, minPixels);
    text->fontSize = wanted / canvasScale;
    _PixelSize = wanted;
}

void Underline::UpdateText(std::string newtext) {
    if (UiText* text = tex.Get()) text->SetText(std::move(newtext));
}

void Underline::ShowText() {
    if (UiText* text = tex.Get()) text->SetEnabled(true);
}

void Underline::HideText() {
    if (UiText* text = tex.Get()) text->SetEnabled(false);
}

bool Underline::Shown() const {
    const UiText* text = tex.Get();
    return text && text->Enabled();
}

std::string Underline::Text() const {
    const UiText* text = tex.Get();
    return text ? text->text : std::string();
}

NW_COMPONENT(InteractionHint) {
    NW_FIELDS(type, _Icon);
    NW_FIELDS(type, _Active);
    NW_FIELDS(type, _Lit);
    NW_FIELDS(type, _Hushed);
    NW_FIELDS(type, _MinIconPixels);
    NW_OPS(type, Visible);
    NW_OPS(type, Transparent);
}

NW_COMPONENT(Underline) {
    NW_FIELDS(type, points);
    NW_FIELDS(type, minPixels);
    NW_FIELDS(type, _PixelSize);
    NW_OPS(type, UpdateText);
    NW_OPS(type, ShowText);
    NW_OPS(type, HideText);
}

}  // namespace nw
