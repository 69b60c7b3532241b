#pragma once
// The menu and the level as the screen tests build them (the scenes' interface without the
// road), and a way to show a page that is hidden until the game opens it.

#include <string>

#include <gtest/gtest.h>

#include "app/scenes/GameScenes.h"
#include "app/scenes/HudView.h"
#include "app/scenes/LevelPages.h"
#include "app/scenes/StoreContent.h"
#include "app/scenes/TouchPads.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "game/GameManager.h"
#include "tests/support/InterfaceQueries.h"

namespace screentest {

using testsupport::Under;

// Shows the object of that name wherever it is in the active scene; a missing one fails.
inline void ShowHidden(const std::string& name) {
  for (auto& object : engine::SceneManager::GetActiveScene().objects()) {
    if (object->transform().parent()) continue;
    if (engine::GameObject* g = Under(*object, name)) {
      g->SetActive(true);
      return;
    }
  }
  ADD_FAILURE() << "no object " << name;
}

inline void BuildLevel(engine::Scene& s) {
  auto& manager = s.CreateObject("GameManager").AddComponent<GameManager>();
  manager.TargetDistance = {0.3f, 0.6f, 0.9f};
  s.CreateObject("TouchPads").AddComponent<TouchPads>();
  s.CreateObject("HUD").AddComponent<HudView>();
  LevelPages::Build(s, manager);
}

inline void BuildMenu(engine::Scene& s) {
  GameSceneOptions options;
  options.miniGames = 3;  // the more-games icon in its corner
  GameScenes::BuildMenu(s, options);
  StoreContent::BuildMenuStore(s);
}

}  // namespace screentest
