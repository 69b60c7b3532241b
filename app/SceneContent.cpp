/*
 * Turns the run's options into the list of scenes and builds the objects of the start-up scene.
 * Register passes on builder functions rather than finished scenes, and the order in which it adds
 * them sets their indices.
 */
#include "app/SceneContent.h"

#include "app/GameScenes.h"
#include "engine/SceneManager.h"
#include "game/GameDrivingHooks.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/InternetHandler.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"

using engine::Scene;
using engine::SceneDefinition;

namespace {

// The start-up scene: the hub and every service handler, all surviving scene loads.
void BuildStartup(Scene& scene, const AppOptions& options) {
  auto& hubObject = scene.CreateObject("PluginManager");
  auto& hub = hubObject.AddComponent<PluginManager>();
  hub.BaseDataURL = options.baseDataUrl;
  hub.NextScene = options.nextScene;
  hub.isPotraitGame = options.portrait;
  // Each service is an object of its own under the hub, so it survives scene loads with it.
  auto service = [&](const char* name) -> engine::GameObject& {
    auto& object = scene.CreateObject(name);
    object.transform().SetParent(&hubObject.transform());
    return object;
  };
  auto& data = service("ServerDataHandler").AddComponent<ServerDataHandler>();
  data.BaseDataFileName = "BaseData";
  auto& probe = service("InternetHandler").AddComponent<InternetHandler>();
  probe.probeURL = options.probeUrl;
}

}  // namespace

void SceneContent::Register(const AppOptions& options) {
  GameConstants_Vantor::DATE_TIME_URL = options.timeUrl;
  GameDrivingHooks::Install();
  std::vector<SceneDefinition> scenes;
  // The options are captured by value because the builder can run after Register has returned and
  // its reference is gone.
  scenes.push_back({kStartupScene, [options](Scene& s) { BuildStartup(s, options); }});
  // Has no builder, but takes index 1, so MainMenu is 2 and GamePlay is 3; removing it would shift
  // both.
  scenes.push_back({"BaseScene", nullptr});
  GameSceneOptions game;
  // Without autoplay the pilot settings keep their defaults, whatever pilot and levels say.
  if (options.autoplay) {
    game.pilot = options.pilot;
    game.pilotLevels = options.levels;
  }
  scenes.push_back({"MainMenu", [game](Scene& s) { GameScenes::BuildMenu(s, game); }});
  scenes.push_back({"GamePlay", [game](Scene& s) { GameScenes::BuildGamePlay(s, game); }});
  engine::SceneManager::SetBuildOrder(std::move(scenes));
}
