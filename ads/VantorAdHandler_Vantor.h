#pragma once
// The menu-ad creative and the mini more-games list: decides whether the creative on disk is
// fresh enough, downloads what is not, and tells the hub when the menu-ad step is finished.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

class DownloadMiniGamesTask;

class VantorAdHandler_Vantor : public engine::Component {
 public:
  static VantorAdHandler_Vantor* Instance;
  // The menu-ad step has finished: fresh creative kept, download done, or no internet.
  bool isIntialized = false;
  // The menu-ad step has ended without finishing for this run (a failed download, a stored
  // date no rule reads, no creative configured): nothing is coming that start-up could wait for.
  bool endedUnfinished = false;

  void Awake() override;
  void OnDestroy() override;

  engine::Routine Initialize();
  void DownLoadAd();
  // The download's completion, on the main thread, without an error.
  void OnAdDownLoadCompleted();
  // The download's completion, on the main thread, with an error.
  void OnAdDownLoadFailed();
  engine::Routine DownloadMiniMoreGames();
  engine::Routine DownloadNewImage(std::string link, std::string icon, std::string pkg, int fileIndex);

  // The tasks this run started, so their state can be looked at.
  std::vector<std::shared_ptr<DownloadMiniGamesTask>> tasks;

 private:
  void Finished();
  void EndedUnfinished();
};
