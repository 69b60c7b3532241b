#pragma once
// The GIF-ad creative: a short promotion video kept for a day per promoted package.

#include "engine/Component.h"
#include "engine/Routine.h"

class GifAdLoadingHandler : public engine::Component {
 public:
  static GifAdLoadingHandler* Instance;
  // Set by the hub when the GIF step has finished; read by the GIF-ad display.
  bool isDownloaded = false;

  void Awake() override;
  void OnDestroy() override;

  engine::Routine DownloadGifAd();
  void DownLoadAd();
  // The download's completion, on the main thread, without an error.
  void OnAdDownLoadCompleted();
};
