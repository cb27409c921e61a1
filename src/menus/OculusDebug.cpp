/*
 * Mirrors the headset controller's state on a test panel, read anew on each update. A missing text
 * or image is skipped.
 */
#include "menus/OculusDebug.h"

#include "platform/core/FieldCodec.h"
#include "platform/core/World.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "platform/vr/VRRuntime.h"

namespace nw {
namespace {

const Color kWhite{1, 1, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 1}, kBlack{0, 0, 0, 1};

void Paint(const Ref<UiImage>& image, Color c) {
    if (UiImage* i = image.Get()) i->color = c;
}

}  // namespace

void OculusDebug::Update() {
    const VRRuntime* vr = VRRuntime::Of(GetWorld());
    // Stands in when there is no VR runtime, so the lines below need no null check; it is a named
    // local because `pad` may refer to it.
    const VRControllerState none;
    const VRControllerState& pad = vr ? vr->Controller() : none;
    if (UiText* text = _TouchpadAxis.Get())
        text->SetText("X:" + detail::FormatFloat(pad.touchpadPosition.x) + " Y:" + detail::FormatFloat(pad.touchpadPosition.y));
    // Pressed is tested before touched, so a touchpad that reports both is painted white.
    Paint(_BtnTouchpad, pad.touchpadPressed ? kWhite : pad.touchpadTouched ? kGrey : kBlack);
    Paint(_BtnBack, pad.backHeld ? kWhite : kBlack);
    Paint(_BtnTrigger, pad.triggerHeld ? kWhite : kBlack);
}

NW_COMPONENT(OculusDebug) { NW_FIELDS(type, _TouchpadAxis, _BtnTouchpad, _BtnBack, _BtnTrigger); }

}  // namespace nw
