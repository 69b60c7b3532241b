// The hub's store links, sharing and exit-page hook.

#include "engine/Application.h"
#include "engine/Log.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "native/NativeServiceHooks.h"
#include "native/VantorLibHandler_Vantor.h"

void PluginManager::RateUS() {
  engine::Application::OpenURL(VantorLibHandler_Vantor::StoreDetailsAddress(engine::Application::identifier()));
}

void PluginManager::MoreGames() {
  if (!ServerDataHandler::Instance) return;
  const std::string& value = ServerDataHandler::Instance->CommonData.MoreGames;
  // A dot means a package identifier; otherwise it is the publisher's name.
  if (value.find('.') != std::string::npos) {
    engine::Application::OpenURL(VantorLibHandler_Vantor::StoreDetailsAddress(value));
  } else {
    engine::Application::OpenURL("market://search?q=pub:" + value);
  }
}

void PluginManager::NativeShare(::NativeShare nativeShare) {
  if (VantorLibHandler_Vantor::Instance) VantorLibHandler_Vantor::Instance->NativeSharing(nativeShare);
}

void PluginManager::ExitPage() {
  // The entitlement bridge's exit-page hook; it shows nothing in this game.
  if (NativeServiceHooks::ShowExitPage) {
    NativeServiceHooks::ShowExitPage();
  } else {
    engine::Log::Info("exit page: nothing to show");
  }
}
