#pragma once
// The pause page: freezes the simulation while it is open, and leads back to the level, to a
// fresh start of it or to the main menu.

#include "engine/Component.h"

class PausePage : public engine::Component {
 public:
  static constexpr const char* kMenuScene = "MainMenu";

  // The page is hidden until opened, so it answers "Open" before it has ever woken.
  PausePage();

  void Open();
  // Hides the page; the time scale stays as it is (the resume control restores it).
  void Close();
  void Retry();
  void MainMenu();
};
