#pragma once
// One promoted mini game's creatives: its banner, then its icon, downloaded in the background.
// When the last icon of the list has arrived the list is adopted into the game data.

#include <memory>
#include <string>

class DownloadMiniGamesTask : public std::enable_shared_from_this<DownloadMiniGamesTask> {
 public:
  std::string link;
  std::string icon;
  std::string pkg;
  int fileIndex = 0;
  // Icons finished over the whole run; changed only on the main thread.
  static int count;

  // Starts the banner download (nothing without internet reachability).
  static std::shared_ptr<DownloadMiniGamesTask> Start(std::string link, std::string icon, std::string pkg,
                                                      int fileIndex);

 private:
  void OnBannerDownloaded();
  void OnIconDownloaded();
};
