#pragma once
// The exit page: asks the player to quit and advertises one other game of the publisher with
// a picture. It closes on the back key like every other page.

#include <memory>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/ui/UIImage.h"
#include "native/CallMethod.h"

class ExitGamePage : public engine::Component {
 public:
  engine::Weak<engine::UIImage> exitTexture;
  std::shared_ptr<CallMethod> callMethod;

  void Start() override;
  void OnEnable() override;

  void onExitPage();
  void cancleQuit();
  void openExitgameURL();

 private:
  static void ShowPicture(engine::UIImage& image, const std::shared_ptr<engine::Texture>& texture);
};
