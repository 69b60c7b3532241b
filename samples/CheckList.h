#pragma once
// Calls every main hub operation once when it starts: a smoke check for integrators.

#include "engine/Component.h"

class CheckList : public engine::Component {
 public:
  void Start() override;
};
