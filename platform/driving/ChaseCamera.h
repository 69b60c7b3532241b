#pragma once
// The chase camera: follows its target from behind and above, leaning only part of the way
// to the side the target steers to, so the whole road stays framed. Its third-person field of
// view is the vertical one of a landscape window; a narrower window (portrait) widens it just
// enough that every lane, from a little ahead of the target far down the road, and the target
// itself stay in the picture, and looks down on the road from higher up, so the tall picture
// shows more road ahead rather than sky. It hands the result to the engine camera on its
// object, and shakes while the target drives on the verge.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Vector3.h"
#include "engine/Weak.h"

class ChaseCamera : public engine::Component {
 public:
  engine::Weak<engine::GameObject> target;
  engine::Vector3 offset{0, 5.5f, -12.0f};
  float pitch = 18.0f;          // degrees, looking down the road
  float followSideways = 0.2f;  // how much of the target's sideways place the camera takes
  // Where the camera sits in a window as tall as `portraitAspect` or taller; between that and a
  // square window it moves there by degrees.
  engine::Vector3 portraitOffset{0, 9.0f, -12.0f};
  float portraitPitch = 32.0f;
  float portraitAspect = 0.5625f;  // width / height
  float TPSFieldOfView = 50.0f;    // degrees, vertical, the least the camera uses
  float maxFieldOfView = 110.0f;   // degrees, vertical
  // What stays in view: the road across ±frameHalfWidth from frameNear to frameFar ahead of
  // the target, and the target's box.
  float frameHalfWidth = 6.0f;
  float frameNear = 8.0f;
  float frameFar = 70.0f;
  engine::Vector3 targetHalfExtents{1.0f, 0.6f, 2.1f};
  // The share of each half of a landscape screen's width kept free beside the road from the
  // target's back onwards, for controls drawn in the lower corners.
  float sideRoom = 0.0f;
  float shakeAmplitude = 0.12f;  // world units at the car's top speed on the verge

  void LateUpdate() override;
  // Puts the camera in place at once (after the target was spawned or moved).
  void Snap();
  // How the camera frames the road on a screen `aspect` (width / height) wide.
  struct Framing {
    engine::Vector3 offset;
    float pitch;
    float sideRoom;
  };
  Framing FramingFor(float aspect) const;
  // The vertical field of view that frames the road from `cameraAt` (in the framing's pitch)
  // for a target at `targetAt`, on a screen `aspect` wide.
  float FieldOfViewFor(const engine::Vector3& cameraAt, const engine::Vector3& targetAt, float aspect) const;

 private:
  void Place(bool shake);
};
