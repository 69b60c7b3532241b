/*
 * Plays the downloaded GIF-ad video inside a frame, which is this object's parent, and opens the
 * promoted game's store page on a click. Enabling the component starts playback if the loader has
 * finished; otherwise the frame is hidden unless a video has already played. PlayVideo prepares
 * the file and checks once a second until it can be shown.
 */
#include "ads/GifAdShowingHandler.h"

#include "ads/GifAdLoadingHandler.h"
#include "ads/HouseAdFiles.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/VideoPlayer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UIText.h"
#include "hub/ServerDataHandler.h"
#include "native/VantorLibHandler_Vantor.h"

GifAdShowingHandler* GifAdShowingHandler::Instace = nullptr;

void GifAdShowingHandler::Awake() { Instace = this; }

void GifAdShowingHandler::OnDestroy() {
  if (Instace == this) Instace = nullptr;
}

// Null when this object has no parent; showAd and HideAd then do nothing.
engine::GameObject* GifAdShowingHandler::Frame() const {
  engine::Transform* parent = transform().parent();
  return parent ? &parent->gameObject() : nullptr;
}

void GifAdShowingHandler::OnEnable() {
  const GifAdLoadingHandler* loader = GifAdLoadingHandler::Instance;
  if (loader && loader->isDownloaded) {
    StartCoroutine(PlayVideo());
  } else if (!isLoaded) {
    HideAd();
  }
}

engine::Routine GifAdShowingHandler::PlayVideo() {
  if (engine::UIText* title = GameName.Get(); title && ServerDataHandler::Instance) {
    title->SetText(ServerDataHandler::Instance->CommonData.GifAd.gameName);
  }
  engine::VideoPlayer* player = videoPlayer.Get();
  if (!player) co_return;
  player->url = HouseAdFiles::GifAdPath();
  player->Prepare();
  for (;;) {
    // Player and frame are looked up again on every pass, because either may have been destroyed
    // during the wait; the routine then ends.
    player = videoPlayer.Get();
    engine::GameObject* frame = Frame();
    if (!player || !frame) co_return;
    if (player->isPrepared()) {
      frame->transform().SetLocalScale({1, 1, 1});
      engine::Log::Info(frame->name());
      if (engine::RawImage* image = board.Get()) image->SetTexture(player->texture());
      player->Play();
      isLoaded = true;
      co_return;
    }
    // Scaling to zero makes the unready frame invisible without deactivating it; the prepared
    // branch restores the scale to one.
    frame->transform().SetLocalScale({0, 0, 0});
    co_await engine::WaitForSeconds(1.0f);
  }
}

void GifAdShowingHandler::showAd() {
  if (engine::GameObject* frame = Frame()) frame->SetActive(true);
}

void GifAdShowingHandler::HideAd() {
  if (engine::GameObject* frame = Frame()) frame->SetActive(false);
}

void GifAdShowingHandler::onClick() {
  if (!ServerDataHandler::Instance) return;
  engine::Application::OpenURL(
      VantorLibHandler_Vantor::StoreDetailsAddress(ServerDataHandler::Instance->CommonData.GifAd.gamePackage));
}
