#pragma once
// The more-games slider: a row of banners, one page wide each, moved by a drag or the arrows
// and eased onto the banner in view; the page dots follow the banner number.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Prefab.h"
#include "engine/Routine.h"
#include "engine/Vector3.h"
#include "engine/Weak.h"

namespace engine {
class CanvasScaler;
class GameObject;
class RectTransform;
class Sprite;
}  // namespace engine

class SliderView_Vantor : public engine::Component {
 public:
  static SliderView_Vantor* Instance;

  engine::Weak<engine::GameObject> Content;
  int childCount = 0;
  // One banner: its root carries a SliderView_Item_vantor; its first image shows the picture.
  engine::Prefab ItemTemplate;
  engine::Weak<engine::GameObject> ScrollView;
  bool isDragging = false;
  std::vector<engine::Weak<engine::GameObject>> items;
  int ShowingItem = 0;
  engine::Weak<engine::CanvasScaler> UiScaler;
  engine::Vector3 delta;
  engine::Vector3 lastPos;
  engine::Vector3 firstPos;
  std::shared_ptr<engine::Sprite> CheckedImage;
  std::shared_ptr<engine::Sprite> UnCheckedImage;
  int PreviousItem = -1;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  engine::Routine LoadBanner(engine::Weak<engine::GameObject> banner, int index);
  void Arrow(const std::string& arrowType);
  void SnapTo(engine::RectTransform& target);

  // One banner page's width: the scaler's reference resolution width.
  float PageWidth() const;

 private:
  void Step(int direction);
};
