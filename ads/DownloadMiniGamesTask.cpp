/*
 * Fetches one promoted game's banner and then its icon, and adopts the server's game list once
 * enough icons have arrived. Start launches the banner download, its success launches the icon,
 * and each success step runs on the main thread, where the shared count can be raised without a
 * lock. A failed download or lost reachability ends that task's chain, and its icon is not
 * counted.
 */
#include "ads/DownloadMiniGamesTask.h"

#include "ads/HouseAdFiles.h"
#include "data/GameDataHandler.h"
#include "engine/Application.h"
#include "hub/ServerDataHandler.h"
#include "native/MainThread.h"

int DownloadMiniGamesTask::count = 0;

namespace {
bool Reachable() { return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable; }
}  // namespace

std::shared_ptr<DownloadMiniGamesTask> DownloadMiniGamesTask::Start(std::string link, std::string icon, std::string pkg,
                                                                    int fileIndex) {
  auto task = std::make_shared<DownloadMiniGamesTask>();
  task->link = std::move(link);
  task->icon = std::move(icon);
  task->pkg = std::move(pkg);
  task->fileIndex = fileIndex;
  // Offline, the caller still gets a filled-in task, but no download has been started.
  if (!Reachable()) return task;
  // The completion keeps the task alive until its step has run on the main thread.
  HouseAdFiles::Download(HouseAdFiles::PlainHttp(task->link), HouseAdFiles::BannerPath(fileIndex), [task](bool ok) {
    if (!ok) return;
    MainThread::Call([task] { task->OnBannerDownloaded(); });
  });
  return task;
}

void DownloadMiniGamesTask::OnBannerDownloaded() {
  if (!Reachable()) return;
  // The callback holds a shared owner, so the task lives until its icon step has run.
  // shared_from_this needs an owner to exist already, which make_shared in Start provides.
  auto self = shared_from_this();
  HouseAdFiles::Download(HouseAdFiles::PlainHttp(icon), HouseAdFiles::IconPath(fileIndex), [self](bool ok) {
    if (!ok) return;
    MainThread::Call([self] { self->OnIconDownloaded(); });
  });
}

void DownloadMiniGamesTask::OnIconDownloaded() {
  ++count;
  if (!ServerDataHandler::Instance) return;
  const MiniMoreGames& games = ServerDataHandler::Instance->CommonData.MiniMoreGames;
  // With three packages in the list, the first and second icons stop here and the third adopts the
  // list and its version. The count is at least 1 by now, so an empty list never matches.
  if (count != static_cast<int>(games.miniGamesPkg.size())) return;
  if (!GameDataHandler::Instance || !GameDataHandler::Instance->GameData) return;
  GameDataHandler::Instance->GameData->miniMoregames = games.miniGamesPkg;
  GameDataHandler::Instance->GameData->miniMoregamesVersion = games.version;
}
