#pragma once
// A sample menu for integrators: a banner, store links, sharing, the rate and share popups
// and Facebook.

#include "engine/Component.h"
#include "engine/Event.h"

class Dummy_MenuPageHandler : public engine::Component {
 public:
  void Start() override;

  void Play();
  void MoreGames();
  void Share();
  void SharePopup(int levelNumber);
  void RatePopup(int levelNumber);
  void FacebookShare();
  void FacebookLogin();
  void FacebookScore();

 private:
  engine::Connection authenticated_;
};
