#include "ads/GifAdLoadingHandler.h"

#include "ads/HouseAdDates.h"
#include "ads/HouseAdFiles.h"
#include "ads/HouseAdStamp.h"
#include "engine/Application.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "native/MainThread.h"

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

constexpr HouseAdStamp kStamp{GameConstants_Vantor::PreviousGifAdPkg, GameConstants_Vantor::GifAD_DOWNLOADED};

}  // namespace

engine::Routine GifAdLoadingHandler::DownloadGifAd() {
  const GifAd* creative = Creative();
  switch (kStamp.Check(creative ? creative->gamePackage : "", &HouseAdDates::ParseGeneral)) {
    case HouseAdStamp::Verdict::Stale: DownLoadAd(); break;
    case HouseAdStamp::Verdict::Fresh: Finished(); break;
    case HouseAdStamp::Verdict::Unreadable: co_return;  // the GIF step stays unfinished for this run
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
  const GifAd* creative = Creative();
  kStamp.Renew(creative ? creative->gamePackage : "");
  Finished();
}
