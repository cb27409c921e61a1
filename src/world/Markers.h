#pragma once
// Marker components. The interaction engine reads the first five when the
// player acts on the object that carries them; objStage and objSpriteBtn are
// reached through the object's Interactable call list.
//
//   objWatchable   lift the object for a close look (look-at mode)
//   objCameraMove  move the view to a fixed spot; acting again leaves it
//   objCrouch      crouch into a hiding spot, or stand up out of it
//   objTeleporter  move the player
//   objAmmo        a box of rounds for the gun's reserve
//   objStage       advance the story
//   objSpriteBtn   a world-space button that runs its own call list
#include <string>
#include <vector>

#include "platform/core/CallList.h"
#include "platform/core/Component.h"

namespace nw {

class Management;

class objWatchable : public Component {
public:
    bool rotateOnPickup = true;  // the lifted object turns slowly
};

class objCameraMove : public Component {
public:
    Ref<SceneObject> _CamTransform;  // where the head is put
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;
};

class objCrouch : public Component {
public:
    Ref<SceneObject> CrouchPosition, StandPosition;  // the hiding spot and where to stand up
    bool modifyYPositionForCrouch = false;
    bool modifyYPositionForStand = false;
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;
};

class objTeleporter : public Component {
public:
    Vec3 targetPosition;  // world
    bool modifyYPosition = false;
};

class objAmmo : public Component {
public:
    int _AmmunitionAmount = 0;  // rounds in the box
};

class objStage : public Component {
public:
    int nextStage = 0;  // 0 or less: the stage after the current one
    Ref<Management> myMan;

    void Start() override;
    void Action();
};

class objSpriteBtn : public Component {
public:
    CallList myEvent;
    void Action();
};

}  // namespace nw
