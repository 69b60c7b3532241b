#pragma once
// The language page: one button per language under Board (child i is language i, in the
// column order of the texts). The current language's button shows the highlight picture.
// While shown, the page is on the back stack, so the back key closes it.

#include <memory>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/ui/Sprite.h"

namespace engine {
class GameObject;
}
class CallMethod;

class LanguageSelection : public engine::Component {
 public:
  engine::Weak<engine::GameObject> Board;
  std::shared_ptr<engine::Sprite> normaltx;
  std::shared_ptr<engine::Sprite> hilighttx;

  void OnEnable() override;

  void OnLanguageSelect(int indx);
  void OnCloseClick();

 private:
  void Highlight();
  std::shared_ptr<CallMethod> callMethod;
};
