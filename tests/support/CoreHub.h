#pragma once
// The start-up scene's hub as the program builds it, with the services the subsystems' tests
// stand on: the native bridge and its back stack on the hub's object, and beneath it the
// configuration holder, the save record's holder and the texts (reader and language handler).

#include <functional>
#include <string>

#include "data/GameDataHandler.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "l10n/LanguageHandler.h"
#include "l10n/TextReader.h"
#include "native/StackManager.h"
#include "native/VantorLibHandler_Vantor.h"

namespace testsupport {

// A service's object beneath the hub's, so it lives as long as the hub.
inline engine::GameObject& AddHubService(engine::Scene& s, engine::GameObject& hubObject, const char* name) {
  auto& g = s.CreateObject(name);
  g.transform().SetParent(&hubObject.transform());
  return g;
}

// `beforeServices` sees the hub once its object is whole and before the services beneath it
// exist; the hub's object is returned.
inline engine::GameObject& AddCoreHub(engine::Scene& s, const std::string& nextScene,
                                      const std::function<void(PluginManager&)>& beforeServices = nullptr) {
  auto& hubObject = s.CreateObject("PluginManager");
  auto& hub = hubObject.AddComponent<PluginManager>();
  hub.NextScene = nextScene;
  hubObject.AddComponent<VantorLibHandler_Vantor>();
  hubObject.AddComponent<StackManager>();
  if (beforeServices) beforeServices(hub);
  auto child = [&](const char* name) -> engine::GameObject& { return AddHubService(s, hubObject, name); };
  child("ServerDataHandler").AddComponent<ServerDataHandler>();
  child("GameDataHandler").AddComponent<GameDataHandler>();
  auto& l10n = child("Localization");
  l10n.AddComponent<Localization::TextReader>("MultiLanguageData");
  l10n.AddComponent<LanguageHandler>();
  return hubObject;
}

}  // namespace testsupport
