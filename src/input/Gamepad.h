#pragma once
// The gamepad set-up of the phone menu's gamepad panel ("VRGamepad"): six
// prompts learn the player's own pad (forwards and sideways as a stick's axes
// or four direction keys, then the action and the run button), write the
// result into the settings and hand back to the main menu (its
// GamepadMenu_Done). It starts from the first prompt whenever the panel is shown. A key answers a
// prompt when it is released, and one key cannot answer two prompts in a row.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace nw {

class UiText;
class UiImage;

// The menu that owns the gamepad panel (the main menu, a folder above this
// one): told when the panel has its answers.
class GamepadMenu {
public:
    virtual ~GamepadMenu() = default;
    virtual void GamepadMenu_Done() = 0;
};

class Gamepad : public Component {
public:
    std::string xAxis;  // "Horizontal", "Vertical" or "" (none)
    std::string yAxis;
    bool invertXAxis = false;
    bool invertYAxis = false;
    KeyCode btnUp = KeyCode::None;
    KeyCode btnDown = KeyCode::None;
    KeyCode btnLeft = KeyCode::None;
    KeyCode btnRight = KeyCode::None;
    KeyCode btnFire = KeyCode::None;
    KeyCode btnJump = KeyCode::None;
    KeyCode actualbtn = KeyCode::None;  // the key most recently seen held
    KeyCode lastbtn = KeyCode::None;    // the key the previous prompt recorded
    bool pressed = false;
    bool useAxis = false;
    float axis = 0;  // raw "Vertical" + raw "Horizontal"
    float deadZone = 0.1f;
    Ref<UiText> tex;         // child "Description"
    Ref<UiImage> actImage;   // child "GamepadImage"
    TextureRef img1, img2, img3, img4, img5, img6;  // a picture per prompt (optional)
    Ref<Component> myMenu;   // the GamepadMenu (MainMenu) above this object
    int prompt = 0;          // 1..6 while asking, 7 once done

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void Done();

private:
    void Begin();
    void Ask(int number, const char* text, const AssetRef& picture);
    bool KeyAnswered() const { return actualbtn != lastbtn && !pressed; }
    void Answer(KeyCode& into);
    // The push on a named axis: +1, -1, or 0 inside the dead zone.
    int Push(const std::string& axisName) const;
};

}  // namespace nw
