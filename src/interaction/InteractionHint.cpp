/*
 * Gives InteractionHint and Underline bodies that change nothing, and registers their fields and
 * operations by name. Callers can run the show and hide calls in any order.
 */
#include "interaction/InteractionHint.h"

#include "platform/core/SceneObject.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiText.h"

namespace nw {

void InteractionHint::Start() {}
void InteractionHint::OnTriggerEnter(const ContactInfo&) {}
void InteractionHint::OnTriggerExit(const ContactInfo&) {}
void InteractionHint::Visible() {}
void InteractionHint::Transparent() {}
void InteractionHint::ShowIcon(bool) {}

void Underline::Start() {}
void Underline::LateUpdate() {}
void Underline::UpdateText(std::string) {}
void Underline::ShowText() {}
void Underline::HideText() {}
// The answer is the same whatever ShowText or UpdateText was called with before, as is the empty
// string from Text.
bool Underline::Shown() const { return false; }
std::string Underline::Text() const { return {}; }

// ShowIcon is not among the named operations, so it is reached from C++ only.
NW_COMPONENT(InteractionHint) {
    type.Field("_Icon", &InteractionHint::_Icon);
    type.Field("_Active", &InteractionHint::_Active);
    type.Op("Visible", &InteractionHint::Visible);
    type.Op("Transparent", &InteractionHint::Transparent);
}

NW_COMPONENT(Underline) {
    type.Field("points", &Underline::points);
    type.Field("minPixels", &Underline::minPixels);
    type.Op("UpdateText", &Underline::UpdateText);
    type.Op("ShowText", &Underline::ShowText);
    type.Op("HideText", &Underline::HideText);
}

}  // namespace nw
