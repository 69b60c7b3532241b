#pragma once
// On the end point's "Disablecars" volume: wakes the group of standing zombies.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"

class EnableZombies : public engine::Component {
 public:
  engine::Weak<engine::GameObject> zombiecontroller;

  void EnableZombieController();
};
