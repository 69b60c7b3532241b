#pragma once
// The busy road the renderer benchmarks draw: eight road segments with their lanes and themes,
// 300 actors with the game's own looks (zombies, some jumping, some dead; civilians, traffic,
// pick-ups, shots and blood), the player's car, and the HUD with the on-screen pads.

#include <string>

#include "app/render/WorldView.h"
#include "app/scenes/GameVisuals.h"
#include "app/scenes/HudView.h"
#include "app/scenes/TouchPads.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/render/Visual.h"

namespace busyroad {

using namespace engine;

constexpr int kActors = 300;

inline GameObject& At(const std::string& name, Vector3 position) {
  GameObject& g = SceneManager::CreateObject(name);
  g.transform().SetPosition(position);
  return g;
}

// Eight segments of the game's road, each with its theme, as the game scene lays them out.
inline void BuildRoad() {
  constexpr float kLength = 60, kWidth = 14;
  const float lanes[3] = {-4, 0, 4};
  for (int s = 0; s < 8; ++s) {
    GameObject& segment = At("Road", {0, 0, -20.0f + kLength * static_cast<float>(s)});
    GameVisuals::RoadSurface(segment, kLength, kWidth, lanes, 3);
    GameObject& theme = SceneManager::CreateObject("Theme");
    theme.transform().SetParent(&segment.transform(), false);
    GameVisuals::ThemeVariant(theme, static_cast<GameVisuals::Theme>(s % 3), kLength, kWidth);
    if (s == 6) GameVisuals::EndPoint(segment, kWidth);
  }
}

// 300 actors in the lanes ahead: half of them zombies (some jumping, some dead), civilians,
// traffic, pick-ups, shots in flight and blood.
inline void BuildActors() {
  Random::InitState(7);
  for (int i = 0; i < kActors; ++i) {
    const float lane = -4.0f + 4.0f * static_cast<float>(Random::Range(0, 3));
    const Vector3 at{lane + Random::Range(-0.8f, 0.8f), 0, Random::Range(6.0f, 300.0f)};
    const int kind = i % 10;
    GameObject& g = At("Actor", at);
    g.transform().SetRotation(Quaternion::Euler(0, 180, 0));
    if (kind < 5) {
      GameVisuals::Zombie(g, i % 2);
      if (i % 7 == 0) g.GetComponent<Visual>()->SetState("die");
      if (i % 11 == 0) g.GetComponent<Visual>()->SetState("jump");
    } else if (kind < 7) {
      GameVisuals::Civilian(g);
    } else if (kind == 7) {
      g.transform().SetRotation(Quaternion::identity());
      GameVisuals::TrafficCar(g);
    } else if (kind == 8) {
      GameVisuals::Pickup(g);
    } else if (i % 20 == 9) {
      g.transform().SetPosition(at + Vector3(0, 1, 0));
      GameVisuals::Projectile(g);
    } else {
      GameVisuals::Blood(g);
    }
  }
  GameVisuals::PlayerCar(At("PlayerCar", {0, 0.65f, 0}));
}

// The HUD and the on-screen pads, as every frame of a level shows them.
inline void BuildHud() {
  SceneManager::CreateObject("HUD").AddComponent<HudView>();
  SceneManager::CreateObject("TouchPads").AddComponent<TouchPads>();
}

// The chase camera's place behind the car, as the game scene sets it.
inline WorldView::View ChaseView() {
  WorldView::View view;
  // The chase camera's place behind the car in the middle lane of a 1280 x 720 window.
  view.position = {0, 0.65f + 5.5f, -12};
  view.rotation = Quaternion::Euler(18, 0, 0);
  view.fieldOfView = 50;
  return view;
}

}  // namespace busyroad
