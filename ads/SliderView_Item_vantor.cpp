/*
 * Measures how far a banner is from the viewport and opens a store page on request. The banner
 * does not know its own game: DownloadNow combines the slider's shared ShowingItem with the
 * handler's pkgs.
 */
#include "ads/SliderView_Item_vantor.h"

#include <cmath>

#include "ads/SliderMenuAdHandler.h"
#include "ads/SliderView_Vantor.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "native/VantorLibHandler_Vantor.h"

void SliderView_Item_vantor::Update() {
  engine::GameObject* view = MainView.Get();
  if (!view) return;
  const engine::Vector2 a = engine::RectTransform::Of(gameObject()).canvasPosition();
  const engine::Vector2 b = engine::RectTransform::Of(*view).canvasPosition();
  distance = std::hypot(a.x - b.x, a.y - b.y);
}

void SliderView_Item_vantor::DownloadNow() {
  const SliderMenuAdHandler* handler = SliderMenuAdHandler::Instance;
  const SliderView_Vantor* view = SliderView_Vantor::Instance;
  // pkgs is filled by ShowMenuAdIcon and the banners by the slider's Start, so the index is
  // checked against pkgs itself.
  if (!handler || !view || view->ShowingItem < 0 || view->ShowingItem >= static_cast<int>(handler->pkgs.size())) return;
  engine::Application::OpenURL(
      VantorLibHandler_Vantor::StoreDetailsAddress(handler->pkgs[static_cast<std::size_t>(view->ShowingItem)]));
}
