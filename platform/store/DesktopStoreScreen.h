#pragma once
// What the desktop purchasing service puts on the screen: the confirm dialog of a purchase
// waiting for the player (product, price, Buy and Cancel; Return buys, Esc cancels), built from the engine's interface
// model so the window draws it and the pointer works it. It only shows the store's state and
// hands the player's answer back to it. The dialog covers the app as the store's own screen
// does on a phone: the app is paused while it shows.

#include <memory>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace purchasing {
class DesktopStore;
}

class DesktopStoreScreen : public engine::Component {
 public:
  // Over the game's pages and the native plug-in's screens.
  static constexpr int kSortingOrder = 20100;

  std::weak_ptr<purchasing::DesktopStore> store;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Answer(bool confirm);
  bool Waiting() const;

  engine::Weak<engine::GameObject> dialog_;
  engine::Weak<engine::UIText> title_;
  engine::Weak<engine::UIText> price_;
  engine::Weak<engine::UIText> cancelLabel_;
  engine::Weak<engine::UIText> buyLabel_;
  int keyTaker_ = 0;
  engine::KeyCode takenKey_ = engine::KeyCode::None;  // taken from the game for the dialog
};
