#pragma once
// The menu scene's page on the desktop: the game's title, a Play button (also on Return)
// that asks the driving layer's menu handler to start the game scene, the keys, and the name
// of the player signed in with Facebook. A plain stand-in until the game's own menu page is
// built; it holds no game logic.

#include <string>

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class UIText;
}

class MenuPage : public engine::Component {
 public:
  void Awake() override;
  // Fits the keys' line and follows the signed-in player's name and the language.
  void Update() override;

  // The keys' line with each item ("P pause", "Esc back") held together: the spaces inside an
  // item become no-break spaces, and so do those before each separating dash, so a narrow
  // window breaks the line only after a dash. Text without a separator comes back as it was.
  static std::string ItemsKeptWhole(const std::string& line);

 private:
  // The keys' line keeps clear of the lower corners (the language list on the left, the house
  // ads' frame on the right) in a wide window; a tall one has room above the frame.
  void FitKeys();

  float fittedWidth_ = -1;
  engine::Weak<engine::UIText> player_;
  std::string shown_;
  std::string keysShown_;
};
