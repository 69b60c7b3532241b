/*
 * Decides whether the stored GIF-ad file can still be used and downloads it again when it cannot.
 * Two saved preferences, the package and the download day, describe the file; both are written
 * only after a successful download. The step ends by telling the hub through Finished, either at
 * once for a fresh file or when offline, or from the download's completion on the main thread.
 */
#include "ads/GifAdLoadingHandler.h"

#include "ads/HouseAdDates.h"
#include "ads/HouseAdFiles.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "native/MainThread.h"

using engine::PlayerPrefs;

GifAdLoadingHandler* GifAdLoadingHandler::Instance = nullptr;

void GifAdLoadingHandler::Awake() {
  Instance = this;
  isDownloaded = false;
}

void GifAdLoadingHandler::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

namespace {

// Points into the live server data, so it is fetched anew for each use and not kept across a
// download.
const GifAd* Creative() {
  return ServerDataHandler::Instance ? &ServerDataHandler::Instance->CommonData.GifAd : nullptr;
}

void Finished() {
  if (PluginManager::Instance) PluginManager::Instance->OnGifAdLoaded();
}

}  // namespace

engine::Routine GifAdLoadingHandler::DownloadGifAd() {
  const GifAd* creative = Creative();
  const std::string package = creative ? creative->gamePackage : "";
  // The stored file counts only if it belongs to the package now promoted and has a recorded day;
  // a change of package forces a download even on the same day.
  if (PlayerPrefs::HasKey(GameConstants_Vantor::PreviousGifAdPkg) &&
      PlayerPrefs::GetString(GameConstants_Vantor::PreviousGifAdPkg) == package &&
      PlayerPrefs::HasKey(GameConstants_Vantor::GifAD_DOWNLOADED)) {
    const auto when = HouseAdDates::ParseGeneral(
        PlayerPrefs::GetString(GameConstants_Vantor::GifAD_DOWNLOADED, HouseAdDates::TodayText()));
    if (!when) co_return;  // unreadable: the GIF step stays unfinished for this run
    if (HouseAdDates::IsStale(*when)) {
      DownLoadAd();
    } else {
      Finished();
    }
  } else {
    DownLoadAd();
  }
  co_await engine::NextFrame();
}

void GifAdLoadingHandler::DownLoadAd() {
  // Offline the step is reported as finished at once, and the saved package and day stay as they
  // were.
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    Finished();
    return;
  }
  const GifAd* creative = Creative();
  if (!creative) return;
  HouseAdFiles::Download(creative->gameGifLink, HouseAdFiles::GifAdPath(), [](bool ok) {
    if (!ok) return;
    MainThread::Call([] {
      if (Instance) Instance->OnAdDownLoadCompleted();
    });
  });
}

void GifAdLoadingHandler::OnAdDownLoadCompleted() {
  // The records are saved before the hub is told, so anything it starts in response already sees
  // the new package and day.
  PlayerPrefs::SetString(GameConstants_Vantor::GifAD_DOWNLOADED, HouseAdDates::TodayText());
  const GifAd* creative = Creative();
  PlayerPrefs::SetString(GameConstants_Vantor::PreviousGifAdPkg, creative ? creative->gamePackage : "");
  Finished();
}
