#pragma once
// The player's main camera: the camera tagged "MainCamera" beneath the player
// object (its parent is the head pivot), else the world's main camera.
namespace nw {

class Camera;
class SceneObject;

Camera* FindPlayerCamera(SceneObject* player);

}  // namespace nw
