/*
 * Fetches the menu-ad creative and starts the image downloads for the mini more-games list.
 * Initialize decides from the stored package name and download date whether the creative on disk
 * can be reused or DownLoadAd must fetch it. Either way ends in Finished or EndedUnfinished, which
 * set a flag and tell PluginManager, so that a waiting start-up can go on. DownloadMiniMoreGames
 * is a separate routine that works through the configured packages.
 */
#include "ads/VantorAdHandler_Vantor.h"

#include "ads/DownloadMiniGamesTask.h"
#include "ads/HouseAdDates.h"
#include "ads/HouseAdFiles.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "native/MainThread.h"

using engine::PlayerPrefs;

VantorAdHandler_Vantor* VantorAdHandler_Vantor::Instance = nullptr;

void VantorAdHandler_Vantor::Awake() { Instance = this; }

void VantorAdHandler_Vantor::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

namespace {

const Vantor* MenuCreative() {
  return ServerDataHandler::Instance ? &ServerDataHandler::Instance->CommonData.MenuAd.VantorAd : nullptr;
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
  const std::string package = creative ? creative->PackageName : "";
  // Reuse needs the same package as last time and a stored date; if either is missing, or the
  // package has changed, the creative is downloaded again.
  if (PlayerPrefs::HasKey(GameConstants_Vantor::PreviousAdPkg) &&
      PlayerPrefs::GetString(GameConstants_Vantor::PreviousAdPkg) == package &&
      PlayerPrefs::HasKey(GameConstants_Vantor::MENUAD_DOWNLOADED)) {
    const std::string stored = PlayerPrefs::GetString(GameConstants_Vantor::MENUAD_DOWNLOADED);
    std::optional<engine::DateTime> when;
    // The separator selects the parser; a text with both characters goes to ParseExact.
    if (stored.find('/') != std::string::npos) {
      when = HouseAdDates::ParseExact(stored);
    } else if (stored.find('-') != std::string::npos) {
      when = HouseAdDates::ParseGeneral(stored);
    }
    // A text neither rule reads ends the step here: it stays unfinished for this run.
    if (!when) {
      EndedUnfinished();
      co_return;
    }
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
  // Date and package are what Initialize compares on the next run. They are written only after a
  // success, and before Finished, which may load the next scene.
  PlayerPrefs::SetString(GameConstants_Vantor::MENUAD_DOWNLOADED, HouseAdDates::TodayText());
  const Vantor* creative = MenuCreative();
  PlayerPrefs::SetString(GameConstants_Vantor::PreviousAdPkg, creative ? creative->PackageName : "");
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
