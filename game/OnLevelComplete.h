#pragma once
// A component of the level-complete set-up that only carries a reference for the scene.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"

class OnLevelComplete : public engine::Component {
 public:
  engine::Weak<engine::GameObject> gdfg;  // not read
};
