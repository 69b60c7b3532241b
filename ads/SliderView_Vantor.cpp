#include "ads/SliderView_Vantor.h"

#include <cmath>
#include <cstdlib>

#include "ads/HouseAdFiles.h"
#include "ads/SliderMenuAdHandler.h"
#include "ads/SliderView_Item_vantor.h"
#include "data/GameDataHandler.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/WebRequest.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/PictureRequest.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "hub/CreativePictures.h"
#include "native/VantorLibHandler_Vantor.h"

using engine::Input;
using engine::Vector2;
using engine::Vector3;

SliderView_Vantor* SliderView_Vantor::Instance = nullptr;

void SliderView_Vantor::Awake() { Instance = this; }

void SliderView_Vantor::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// Gives the easing a speed before any swipe has set one; with 0 the row could not move towards its
// page.
void SliderView_Vantor::OnEnable() { delta.x = 100; }

float SliderView_Vantor::PageWidth() const {
  const engine::CanvasScaler* scaler = UiScaler.Get();
  // Banner positions, row width and easing targets all use this width, so they stay in step also
  // when the scaler is gone and the screen width stands in.
  return scaler ? scaler->referenceResolution.x : static_cast<float>(engine::Screen::width());
}

void SliderView_Vantor::Start() {
  const GameDataHandler* data = GameDataHandler::Instance;
  // The list is copied, so the loop does not depend on the record staying unchanged.
  const std::vector<std::string> list = data && data->GameData && data->GameData->miniMoregames
                                            ? *data->GameData->miniMoregames
                                            : std::vector<std::string>{};
  engine::GameObject* row = Content.Get();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (VantorLibHandler_Vantor::Instance && VantorLibHandler_Vantor::Instance->IsGameAlreadyInstalled(list[i]))
      continue;
    if (!row || !ItemTemplate.valid()) break;
    engine::GameObject* banner =
        ItemTemplate.Instantiate(Vector3::zero(), engine::Quaternion::identity(), &row->transform());
    if (!banner) break;
    if (auto* item = banner->GetComponent<SliderView_Item_vantor>()) item->MainView = ScrollView;
    banner->transform().SetLocalScale({1, 1, 1});
    // Banners sit side by side, one page apart.
    auto& rt = engine::RectTransform::Of(*banner);
    rt.SetAnchors({0, 0.5f}, {0, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    // The slot comes from the banners placed so far, not from i, so skipped games leave no gap.
    // With width 1080 and B of A, B, C installed, C is the second banner and its centre lies at
    // 1080 * 1.5 = 1620.
    rt.SetAnchoredPosition({PageWidth() * (static_cast<float>(items.size()) + 0.5f), 0});
    items.emplace_back(*banner);
    if (SliderMenuAdHandler* handler = SliderMenuAdHandler::Instance; handler && i < handler->Dots.size()) {
      if (engine::UIImage* dot = handler->Dots[i].Get()) dot->gameObject().SetActive(true);
    }
    // The picture file goes by list position, so i is passed here and not the slot: C in that case
    // loads file 2.
    StartCoroutine(LoadBanner(engine::Weak<engine::GameObject>(*banner), static_cast<int>(i)));
  }
  childCount = static_cast<int>(items.size());
  // The left edge of page n lies n widths into the row, which is what the easing target in Update
  // counts on.
  if (row) engine::RectTransform::Of(*row).SetSizeDelta({PageWidth() * static_cast<float>(childCount), 0});
}

engine::Routine SliderView_Vantor::LoadBanner(engine::Weak<engine::GameObject> banner, int index) {
  auto request = engine::PictureRequest::Start("file://" + HouseAdFiles::BannerPath(index));
  const auto arrived = [request] { return request->isDone(); };  // named: see engine::WaitUntil
  co_await engine::WaitUntil(arrived);
  engine::GameObject* g = banner.Get();
  if (!g) co_return;
  auto texture = std::make_shared<engine::Texture>();
  const engine::Result<void> loaded = engine::PictureRequest::Decode(*request, texture, CreativePictures::Budget());
  if (!loaded) {
    // The banner stays as its plain backing; its store button still works.
    engine::Log::Warning("more games banner " + std::to_string(index) + " not shown: " + loaded.error());
    co_return;
  }
  if (auto* image = g->GetComponentInChildren<engine::UIImage>(true)) image->SetSprite(engine::Sprite::Create(texture));
}

void SliderView_Vantor::Step(int direction) {
  // With no banners there is no page to wrap to, and childCount - 1 would give -1.
  if (childCount <= 0) return;
  ShowingItem += direction;
  // Wraps at both ends: with 3 banners, 0 - 1 becomes 2 and 2 + 1 becomes 0.
  if (ShowingItem < 0) ShowingItem = childCount - 1;
  if (ShowingItem >= childCount) ShowingItem = 0;
}

void SliderView_Vantor::Arrow(const std::string& arrowType) {
  if (arrowType == "Left") {
    Step(-1);
  } else if (arrowType == "Right") {
    Step(+1);
  }
}

void SliderView_Vantor::SnapTo(engine::RectTransform& target) {
  engine::GameObject* row = Content.Get();
  engine::GameObject* view = ScrollView.Get();
  if (!row || !view) return;
  // Layout is computed on demand here, so there is nothing to refresh first.
  auto& viewRect = engine::RectTransform::Of(*view);
  auto& rowRect = engine::RectTransform::Of(*row);
  const Vector2 rowLocal = viewRect.CanvasToLocal(rowRect.canvasPosition());
  const Vector2 targetLocal = viewRect.CanvasToLocal(target.canvasPosition());
  rowRect.SetAnchoredPosition({rowLocal.x - targetLocal.x - static_cast<float>(engine::Screen::width() / 2), 0});
}

void SliderView_Vantor::Update() {
  const Vector2 p = Input::mousePosition();
  const Vector3 pointer{p.x, p.y, 0};
  if (Input::GetMouseButtonDown(0)) {
    lastPos = firstPos = pointer;
    isDragging = true;
  } else if (Input::GetMouseButton(0)) {
    delta = pointer - lastPos;
    engine::Log::Info("delta X : " + std::to_string(delta.x));
    engine::Log::Info("delta Y : " + std::to_string(delta.y));
    lastPos = pointer;
  } else if (Input::GetMouseButtonUp(0)) {
    // The last movement before release decides the direction: moving right brings the previous
    // banner, moving left the next.
    if (delta.x > 0) {
      Step(-1);
    } else if (delta.x < 0) {
      Step(+1);
    } else {
      const float d = pointer.x - firstPos.x;
      // A pointer held still at the end turns the page only if the whole drag passed a quarter of
      // the screen, for example more than 270 pixels on a width of 1080.
      if (std::fabs(d) > static_cast<float>(engine::Screen::width() / 4)) Step(d > 0 ? -1 : +1);
      delta.x = 50;
    }
    // Keeps the easing speed between 30 and 100 units a frame: 12 becomes 50, 70 stays, 240
    // becomes 100. The sign no longer matters, as the easing takes the absolute value.
    if (std::fabs(delta.x) < 30) {
      delta.x = 50;
    } else if (std::fabs(delta.x) > 100) {
      delta.x = 100;
    }
    isDragging = false;
  }
  if (!isDragging) {
    if (engine::GameObject* row = Content.Get()) {
      auto& rt = engine::RectTransform::Of(*row);
      const float target = -(PageWidth() * static_cast<float>(ShowingItem));
      const float x = rt.anchoredPosition().x;
      const float step = std::fabs(delta.x);
      // The last step lands exactly on the target instead of swinging around it. From 0 to -1080
      // at speed 100, ten frames reach -1000 and the eleventh covers the remaining 80.
      const float next = std::fabs(target - x) <= step ? target : x + (target > x ? step : -step);
      rt.SetAnchoredPosition({next, 0});
    }
  }
  // PreviousItem starts at -1, so the first frame paints the dots too; later they are touched only
  // when the page changes.
  if (ShowingItem != PreviousItem) {
    PreviousItem = ShowingItem;
    if (const SliderMenuAdHandler* handler = SliderMenuAdHandler::Instance) {
      for (std::size_t i = 0; i < handler->Dots.size(); ++i) {
        if (engine::UIImage* dot = handler->Dots[i].Get()) {
          dot->SetSprite(static_cast<int>(i) == ShowingItem ? CheckedImage : UnCheckedImage);
        }
      }
    }
  }
}
