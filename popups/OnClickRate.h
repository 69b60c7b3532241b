#pragma once
// One star of the rating panel: a tap on its button selects the stars up to it.

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Weak.h"
#include "engine/ui/Button.h"

class OnClickRate : public engine::Component {
 public:
  engine::Weak<engine::Button> button;

  void Start() override;

 private:
  engine::Connection click_;
};
