/*
 * Learns a pad through a state machine that Update polls each frame, with prompt as its state. A
 * stick takes the path 1, 2, 5, 6, because two axes cover all four directions; keys take 1 to 6 in
 * turn. Each answer is stored in a field and Ask moves on; after the last one, Done copies the
 * fields into the settings and tells the menu.
 */
#include "input/Gamepad.h"

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "settings/Settings.h"

namespace nw {

namespace {

constexpr int kFinished = 7;

// Mouse buttons are left out: a click on the panel's Back button is no answer.
bool IsMouseKey(KeyCode key) { return key == KeyCode::Mouse0 || key == KeyCode::Mouse1 || key == KeyCode::Mouse2; }

// The menu above this object (the menu owns this panel).
Component* MenuAbove(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->Parent())
        if (GamepadMenu* menu = o->GetComponent<GamepadMenu>()) return dynamic_cast<Component*>(menu);
    return nullptr;
}

}  // namespace

void Gamepad::Start() {
    if (SceneObject* d = Object()->FindChild("Description")) tex = d->GetComponent<UiText>();
    if (SceneObject* g = Object()->FindChild("GamepadImage")) actImage = g->GetComponent<UiImage>();
    if (!myMenu) myMenu = MenuAbove(Object());
    Begin();
}

// Shown again after leaving half-way (the menu's Back): start over rather than
// resume with the old answers.
void Gamepad::OnEnable() {
    // Prompt 0 means Start has not run yet; it finds the text and picture and then calls Begin
    // itself.
    if (prompt != 0) Begin();
}

// Prompts 1 and 2 take a non-empty axis name as a push already seen, so both names must be
// cleared. Equal actualbtn and lastbtn keep KeyAnswered false until a new key is held.
void Gamepad::Begin() {
    Ask(1, "press up", img1);
    lastbtn = KeyCode::None;
    actualbtn = KeyCode::None;  // a key released before this showing is no answer
    xAxis.clear();
    yAxis.clear();
}

void Gamepad::Ask(int number, const char* text, const AssetRef& picture) {
    prompt = number;
    if (UiText* t = tex.Get()) t->SetText(text);
    // Without a picture for this prompt, the one before stays up.
    if (UiImage* image = actImage.Get(); image && !picture.Empty()) image->sprite = picture.name;
}

int Gamepad::Push(const std::string& axisName) const {
    const float r = GetWorld().GetInput().GetAxisRaw(axisName);
    if (r >= deadZone) return 1;
    if (r <= -deadZone) return -1;
    return 0;
}

// Recording the key in lastbtn is what stops it from answering the next prompt too.
void Gamepad::Answer(KeyCode& into) {
    into = actualbtn;
    lastbtn = actualbtn;
    pressed = true;
}

void Gamepad::Update() {
    const Input& input = GetWorld().GetInput();
    // The held key with the highest code wins; with none held the last one stays.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        const auto key = static_cast<KeyCode>(k);
        if (!IsMouseKey(key) && input.GetKey(key)) actualbtn = key;
    }
    // Follows the remembered key, not just any key: hold A and this is true; let go and actualbtn
    // is still A while this turns false, which makes KeyAnswered true.
    pressed = input.GetKey(actualbtn);
    axis = input.GetAxisRaw("Vertical") + input.GetAxisRaw("Horizontal");
    const bool centred = axis >= -deadZone && axis <= deadZone;

    switch (prompt) {
        case 1: {
            for (const char* name : {"Vertical", "Horizontal"}) {
                // The name is noted while the stick is pushed, but the prompt moves on only when
                // it is back in the centre. If both axes are pushed, "Horizontal" wins because it
                // is tested last.
                if (const int push = Push(name)) {
                    yAxis = name;
                    // Up is expected to be positive, so a pad that gives -1 for it is marked as
                    // inverted.
                    invertYAxis = push < 0;
                }
            }
            if (!yAxis.empty() && centred) {
                pressed = true;
                useAxis = true;
                // A key seen during the stick's answer is marked as used, so it cannot answer a
                // later prompt.
                lastbtn = actualbtn;
                Ask(2, "press left", img2);
            } else if (KeyAnswered()) {
                useAxis = false;
                Answer(btnUp);
                Ask(2, "press left", img2);
            }
            break;
        }
        case 2: {
            // The axis not taken for forwards, so one axis cannot serve both directions.
            const char* sideways = yAxis == "Horizontal" ? "Vertical" : "Horizontal";
            if (const int push = Push(sideways)) {
                xAxis = sideways;
                // Left is expected to be negative, so here a push of +1 means inverted, the
                // opposite of the test for up.
                invertXAxis = push > 0;
            }
            if (!xAxis.empty() && centred && useAxis) {
                pressed = true;
                lastbtn = actualbtn;
                Ask(5, "press action button", img5);
            } else if (KeyAnswered() && !useAxis) {
                Answer(btnLeft);
                Ask(3, "press down", img3);
            }
            break;
        }
        case 3:
            if (KeyAnswered()) {
                Answer(btnDown);
                Ask(4, "press right", img4);
            }
            break;
        case 4:
            if (KeyAnswered()) {
                Answer(btnRight);
                Ask(5, "press action button", img5);
            }
            break;
        case 5:
            if (KeyAnswered()) {
                Answer(btnFire);
                Ask(6, "press run button", img6);
            }
            break;
        case 6:
            if (KeyAnswered()) {
                Answer(btnJump);
                // Set before Done, so later updates fall through to the default case; being
                // non-zero, it also makes OnEnable start over when the panel is shown again.
                prompt = kFinished;
                if (UiText* t = tex.Get()) t->SetText("");
                Done();
            }
            break;
        default: break;
    }
}

// The menu is told even when no settings are found, so the player is not left on the panel.
void Gamepad::Done() {
    if (SceneObject* s = GetWorld().Find("Settings")) {
        if (auto* settings = s->GetComponent<Settings>()) {
            settings->xAxis = xAxis;
            settings->yAxis = yAxis;
            settings->xAxisInv = invertXAxis;
            settings->yAxisInv = invertYAxis;
            settings->btnFire1 = btnFire;
            settings->btnFire2 = btnJump;
            settings->btnUp = btnUp;
            settings->btnLeft = btnLeft;
            settings->btnDown = btnDown;
            settings->btnRight = btnRight;
        }
    }
    if (auto* menu = dynamic_cast<GamepadMenu*>(myMenu.Get())) {
        menu->GamepadMenu_Done();
    } else {
        Log("Gamepad: no MainMenu above " + ObjectPath(Object()));
    }
}

NW_COMPONENT(Gamepad) {
    NW_FIELDS(type, xAxis, yAxis, invertXAxis, invertYAxis);
    NW_FIELDS(type, btnUp, btnDown, btnLeft, btnRight, btnFire, btnJump);
    NW_FIELDS(type, actualbtn, lastbtn, pressed, useAxis, axis, deadZone);
    NW_FIELDS(type, tex, actImage, img1, img2, img3, img4, img5, img6, myMenu, prompt);
    NW_OPS(type, Done);
}

}  // namespace nw
