#pragma once
// A loose physical object the player can carry in the right hand (the carry
// mode of Interactions) and put down again. While carried its colliders are
// trigger volumes that only count what they overlap (_CollisionCount), so the
// engine can refuse to put it down inside something; its body is then also
// kinematic, so the hand alone places it.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace nw {

class Collider;
class Rigidbody;
class RenderComponent;

class objPickup : public Component {
public:
    Vec3 _PickupEulerAngles;  // local Euler degrees while held in the hand
    std::vector<Ref<Collider>> _Colliders;
    int _CollisionCount = 0;  // solid foreign colliders it overlaps while carried
    Ref<Rigidbody> _Rigidbody;
    Ref<RenderComponent> _Renderer;

    void Awake() override;
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;
    void OnTriggerEnter(const ContactInfo& contact) override;
    void OnTriggerExit(const ContactInfo& contact) override;

    void Hide();
    void Show();
    void EnableIsTrigger();
    void DisableIsTrigger();
    void SetLayerUI();
    void SetLayerStandard();

    bool Carried() const { return carried_; }

private:
    bool Counts(const ContactInfo& contact) const;
    bool carried_ = false;
    bool wasKinematic_ = false;
};

}  // namespace nw
