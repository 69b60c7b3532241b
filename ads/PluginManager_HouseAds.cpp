// The hub's house-ad operations: starting the creative downloads and waiting for the menu
// creative before the menu-ad page shows it.

#include "ads/GifAdLoadingHandler.h"
#include "ads/VantorAdHandler_Vantor.h"
#include "engine/Log.h"
#include "hub/PluginManager.h"

void PluginManager::StartHouseAdDownloads() {
  if (VantorAdHandler_Vantor* menu = VantorAdHandler_Vantor::Instance) menu->StartCoroutine(menu->Initialize());
  if (GifAdLoadingHandler* gif = GifAdLoadingHandler::Instance) gif->StartCoroutine(gif->DownloadGifAd());
}

void PluginManager::ContinueAfterStartupChecks() {
  const VantorAdHandler_Vantor* menu = VantorAdHandler_Vantor::Instance;
  // Offline the step has either finished already or cannot finish, and a step that has ended
  // unfinished brings nothing: only a download still under way is waited for.
  if (!menu || menu->isIntialized || menu->endedUnfinished || !isInternetAvailable) {
    LoadNextScene();
    return;
  }
  awaitingMenuAd = true;
  StartCoroutine(MenuAdWaitLimit());
}

engine::Routine PluginManager::MenuAdWaitLimit() {
  co_await engine::WaitForSecondsRealtime(menuAdWaitSeconds);
  if (!awaitingMenuAd) co_return;
  engine::Log::Warning("menu-ad creative not ready; going on without it");
  awaitingMenuAd = false;
  LoadNextScene();
}

// Only a start-up that waits for it moves on: the creative may arrive after start-up has gone
// on by itself (a slow download, the update dialog), and must not load the next scene again
// under the player.
void PluginManager::OnVantorAdLoaded() {
  if (!awaitingMenuAd) return;
  awaitingMenuAd = false;
  LoadNextScene();
}

void PluginManager::OnVantorAdUnavailable() {
  if (!awaitingMenuAd) return;
  engine::Log::Info("menu-ad creative unavailable; going on without it");
  awaitingMenuAd = false;
  LoadNextScene();
}

void PluginManager::OnGifAdLoaded() {
  if (GifAdLoadingHandler::Instance) GifAdLoadingHandler::Instance->isDownloaded = true;
}
