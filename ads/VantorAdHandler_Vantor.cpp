#include "ads/VantorAdHandler_Vantor.h"

#include "ads/DownloadMiniGamesTask.h"
#include "ads/HouseAdDates.h"
#include "ads/HouseAdFiles.h"
#include "ads/HouseAdStamp.h"
#include "engine/Application.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "native/MainThread.h"

VantorAdHandler_Vantor* VantorAdHandler_Vantor::Instance = nullptr;

void VantorAdHandler_Vantor::Awake() { Instance = this; }

void VantorAdHandler_Vantor::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

namespace {

const Vantor* MenuCreative() {
  return ServerDataHandler::Instance ? &ServerDataHandler::Instance->CommonData.MenuAd.VantorAd : nullptr;
}

constexpr HouseAdStamp kStamp{GameConstants_Vantor::PreviousAdPkg, GameConstants_Vantor::MENUAD_DOWNLOADED};

// The menu creative's day is written "MM/dd/yyyy ..." and read by that pattern; a stamp with
// dashes is read by the general rules.
std::optional<engine::DateTime> ReadStampDay(const std::string& stored) {
  if (stored.find('/') != std::string::npos) return HouseAdDates::ParseExact(stored);
  if (stored.find('-') != std::string::npos) return HouseAdDates::ParseGeneral(stored);
  return std::nullopt;
}

}  // namespace

void VantorAdHandler_Vantor::Finished() {
  // Set before the hub is told, so that a start-up check made during or after the call finds the
  // step done.
  isIntialized = true;
  if (PluginManager::Instance) PluginManager::Instance->OnVantorAdLoaded();
}

// The step stays unfinished (no completion call, no retry), but a start-up waiting for the
// creative need not wait out its bound for something that is not coming.
void VantorAdHandler_Vantor::EndedUnfinished() {
  endedUnfinished = true;
  if (PluginManager::Instance) PluginManager::Instance->OnVantorAdUnavailable();
}

engine::Routine VantorAdHandler_Vantor::Initialize() {
  const Vantor* creative = MenuCreative();
  switch (kStamp.Check(creative ? creative->PackageName : "", &ReadStampDay)) {
    case HouseAdStamp::Verdict::Stale: DownLoadAd(); break;
    case HouseAdStamp::Verdict::Fresh: Finished(); break;
    case HouseAdStamp::Verdict::Unreadable:
      // A text neither rule reads ends the step here: it stays unfinished for this run.
      EndedUnfinished();
      co_return;
  }
  co_await engine::NextFrame();
}

void VantorAdHandler_Vantor::DownLoadAd() {
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    // Offline counts as finished without a download. The stored date and package stay as they
    // were, so a later run decides afresh.
    Finished();
    return;
  }
  const Vantor* creative = MenuCreative();
  if (!creative) {
    EndedUnfinished();
    return;
  }
  // Without a hub the landscape link is used.
  const bool portrait = PluginManager::Instance && PluginManager::Instance->isPotraitGame;
  const std::string url = HouseAdFiles::PlainHttp(portrait ? creative->Portrait_Link : creative->Landscape_Link);
  HouseAdFiles::Download(url, HouseAdFiles::MenuAdPath(), [](bool ok) {
    // The result is handed to the main thread, and Instance is looked up there because the handler
    // may be destroyed while the download runs.
    MainThread::Call([ok] {
      if (!Instance) return;
      if (ok) {
        Instance->OnAdDownLoadCompleted();
      } else {
        Instance->OnAdDownLoadFailed();
      }
    });
  });
}

void VantorAdHandler_Vantor::OnAdDownLoadCompleted() {
  const Vantor* creative = MenuCreative();
  kStamp.Renew(creative ? creative->PackageName : "");
  Finished();
}

void VantorAdHandler_Vantor::OnAdDownLoadFailed() { EndedUnfinished(); }

engine::Routine VantorAdHandler_Vantor::DownloadMiniMoreGames() {
  for (std::size_t i = 0;; ++i) {
    // Looked up again each round: the configuration holder may go while the loop waits.
    if (!ServerDataHandler::Instance) co_return;
    const MiniMoreGames& games = ServerDataHandler::Instance->CommonData.MiniMoreGames;
    if (i >= games.miniGamesPkg.size()) co_return;
    const std::string pkg = games.miniGamesPkg[i];
    // The last part of the package names the files: com.example.puzzle gives puzzle.jpg in
    // portrait, puzzle_L.jpg in landscape and puzzle_I.png for the icon. A package without a dot
    // is used whole.
    const std::size_t dot = pkg.rfind('.');
    const std::string name = dot == std::string::npos ? pkg : pkg.substr(dot + 1);
    const bool portrait = PluginManager::Instance && PluginManager::Instance->isPotraitGame;
    const std::string banner = games.folderLocation + name + (portrait ? ".jpg" : "_L.jpg");
    const std::string icon = games.folderLocation + name + "_I.png";
    // This waits a frame, not for the download to end, so the downloads may overlap.
    co_await DownloadNewImage(banner, icon, pkg, static_cast<int>(i));
  }
}

// The strings are taken by value so that the routine owns them whenever it runs; tasks keeps what
// Start returns.
engine::Routine VantorAdHandler_Vantor::DownloadNewImage(std::string link, std::string icon, std::string pkg,
                                                         int fileIndex) {
  tasks.push_back(DownloadMiniGamesTask::Start(std::move(link), std::move(icon), std::move(pkg), fileIndex));
  co_await engine::NextFrame();
}
