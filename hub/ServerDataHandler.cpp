/*
 * Fetches the per-game configuration, falls back to the copy packed with the app, and then reports
 * to the hub. LoadServerData replaces BaseData only with a document that parsed, so if both
 * sources fail the earlier record stays. The forced ad settings are applied in every case, before
 * OnServerDataLoaded is called, because the hub reads the record at once.
 */
#include "hub/ServerDataHandler.h"

#include <memory>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "hub/ConfigJson.h"
#include "hub/PluginManager.h"
#include "hub/RequestGuard.h"

using engine::Log;
using engine::WebRequest;

ServerDataHandler* ServerDataHandler::Instance = nullptr;

void ServerDataHandler::Awake() { Instance = this; }

void ServerDataHandler::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

std::string ServerDataHandler::AssetDocumentAddress() const {
  // The part before "!" names the app's archive and the part after it the entry inside, so the
  // packed document is read through the same request class as the remote one.
  return "jar:file://" + engine::Application::dataPath() + "!/assets/" + BaseDataFileName + ".txt";
}

void ServerDataHandler::ForceAdSettings(::BaseData& data) {
  data.InterstitialAdsShowingType = ADSHOWINGTYPE::BACKUP_ROTATIONAL;
  data.RewardedAdsShowingType = ADSHOWINGTYPE::BACKUP_ROTATIONAL;
  data.BackupRotationalInterstitialAdsCount = 2;
  data.BackupRotationalRewardedAdsCount = 2;
  data.InterstitialAds = {ADS::ADMOB, ADS::ADMOB, ADS::ADMOB, ADS::ADMOB};
  data.RewardVideoAds = {ADS::ADMOB, ADS::ADMOB, ADS::ADMOB, ADS::ADMOB};
  data.isBannerAdAvailable = true;
  data.isMiniBannerAdAvailable = true;
  data.isAdaptiveBannerAdAvailable = true;
}

namespace {

// Other unsuccessful results are not caught here; their body goes on to the parser, which decides
// whether it is a usable document.
bool IsNetworkError(const WebRequest& request) {
  auto r = request.result();
  return r == WebRequest::Result::ConnectionError || r == WebRequest::Result::DataProcessingError;
}

}  // namespace

engine::Routine ServerDataHandler::LoadServerData() {
  // This pointer is used only before the first wait; during a wait the hub may be destroyed.
  PluginManager* hub = PluginManager::Instance;
  const bool online = hub && hub->isInternetAvailable;
  bool needAsset = !online;

  if (online) {
    RequestGuard remote(WebRequest::Get(hub->BaseDataURL), requestTimeoutSeconds, kMaxDocumentBytes);
    co_await engine::WaitUntil([&] { return remote->isDone(); });
    if (IsNetworkError(*remote)) {
      Log::Warning("configuration request failed: " + remote->error());
      needAsset = true;
    } else {
      if (auto parsed = ConfigJson::ParseBaseData(remote->text())) {
        // Reached only after a successful parse, so a rejected document never leaves a half-filled
        // record.
        BaseData = std::move(parsed).value();
      } else {
        // An error page or garbage counts as a failed request: try the asset document.
        Log::Warning("configuration document rejected (" + parsed.error() + "), using the asset document");
        needAsset = true;
      }
    }
  }

  if (needAsset) {
    RequestGuard asset(WebRequest::Get(AssetDocumentAddress()), requestTimeoutSeconds, kMaxDocumentBytes);
    co_await engine::WaitUntil([&] { return asset->isDone(); });
    if (IsNetworkError(*asset)) {
      Log::Error(asset->error());
    } else {
      if (auto parsed = ConfigJson::ParseBaseData(asset->text())) {
        BaseData = std::move(parsed).value();
      } else {
        Log::Error("asset configuration document rejected: " + parsed.error());
      }
    }
  }

  co_await engine::NextFrame();
  // Has to follow both load attempts, since a parsed document overwrites the whole record, these
  // settings included.
  ForceAdSettings(BaseData);
  isInitilized = true;
  // Looked up again rather than reusing the earlier pointer, which may be stale after the waits.
  if (PluginManager::Instance) PluginManager::Instance->OnServerDataLoaded();
}
