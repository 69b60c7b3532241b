#pragma once
// The GIF ad: a frame that plays the downloaded promotion video with the promoted game's title.
// The frame is the parent of the board and of this handler's own object.

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
class RawImage;
class UIText;
class VideoPlayer;
}  // namespace engine

class GifAdShowingHandler : public engine::Component {
 public:
  static GifAdShowingHandler* Instace;

  engine::Weak<engine::RawImage> board;
  engine::Weak<engine::VideoPlayer> videoPlayer;
  engine::Weak<engine::UIText> GameName;
  // The video has started.
  bool isLoaded = false;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  engine::Routine PlayVideo();
  void showAd();
  void HideAd();
  void onClick();

 private:
  engine::GameObject* Frame() const;
};
