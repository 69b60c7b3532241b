#pragma once
// One banner of the more-games slider: keeps its distance to the viewport and opens the store
// page of the game in view.

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
}

class SliderView_Item_vantor : public engine::Component {
 public:
  engine::Weak<engine::GameObject> MainView;
  // Distance between the banner and MainView, refreshed each frame; nothing reads it.
  float distance = 0;

  void Update() override;
  void DownloadNow();
};
