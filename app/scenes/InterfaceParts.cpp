#include "app/scenes/InterfaceParts.h"

#include "app/scenes/LocalizedText.h"

#include <algorithm>
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Weak.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIStyle.h"
#include "engine/ui/UIText.h"

using engine::AnchoredChild;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;

engine::CanvasScaler& MakeScaledCanvas(GameObject& root, int sortingOrder) {
  root.AddComponent<engine::Canvas>().SetSortingOrder(sortingOrder);
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = kReferenceResolution;
  scaler.matchWidthOrHeight = 0.5f;
  return scaler;
}

GameObject& ScaledCanvas(engine::Scene& scene, const std::string& name, int sortingOrder) {
  GameObject& root = scene.CreateObject(name);
  MakeScaledCanvas(root, sortingOrder);
  return root;
}

GameObject& Backdrop(GameObject& root, const std::string& name) {
  GameObject& backdrop = engine::StretchedChild(root, name);
  backdrop.AddComponent<engine::UIImage>().color = Color(0.09f, 0.11f, 0.1f, 1);
  return backdrop;
}

GameObject& RoadBackdrop(GameObject& root, const std::string& prefix) {
  GameObject& backdrop = Backdrop(root, prefix + "Backdrop");
  GameObject& band = AnchoredChild(backdrop, prefix + "Road", {0.5f, 0}, {0, 0}, {360, 0});
  // With the anchors spread from the bottom edge to the top one, the height of 0 given above means
  // no difference from the parent's height, so the band stays 360 wide and runs the full height.
  RectTransform::Of(band).SetAnchors({0.5f, 0}, {0.5f, 1});
  band.AddComponent<engine::UIImage>().color = Color(0.2f, 0.2f, 0.22f, 1);
  return backdrop;
}

void SeeWorldThrough(GameObject& backdrop) {
  // The band of the pictureless backdrop gives way to the road itself.
  if (auto* image = backdrop.GetComponent<engine::UIImage>()) image->color.a = 0.6f;
  if (engine::Transform* band = backdrop.transform().childCount() > 0 ? backdrop.transform().GetChild(0) : nullptr) {
    if (auto* image = band->gameObject().GetComponent<engine::UIImage>()) image->color.a = 0;
  }
}

engine::UIText& GameTitle(GameObject& root, const std::string& name) {
  auto& title = engine::AnchoredText(root, name, {0.5f, 0.5f}, {0, 170}, {900, 120}, 96,
                                     engine::TextAnchor::MiddleCenter, Color(0.85f, 0.15f, 0.1f, 1));
  title.SetText("DEADLANE");
  title.face = engine::FontFace::Display;
  title.gameObject().AddComponent<engine::UIStyle>(engine::ShapeStyle::Logo());
  return title;
}

GameObject& DimmedPage(GameObject& parent, const std::string& name, Color dim, engine::Vector2 panelSize,
                       Color panelColor, GameObject*& panel) {
  GameObject& page = engine::StretchedChild(parent, name);
  page.AddComponent<engine::UIImage>().color = dim;
  panel = &AnchoredChild(page, name + "Panel", {0.5f, 0.5f}, {0, 0}, panelSize);
  panel->AddComponent<engine::UIImage>().color = panelColor;
  panel->AddComponent<engine::UIStyle>(engine::ShapeStyle::Panel());
  return page;
}

engine::UIIcon& Icon(GameObject& parent, const std::string& name, engine::UIIcon::Shape shape, engine::Vector2 anchor,
                     engine::Vector2 position, float side, Color color) {
  GameObject& g = engine::CenteredChild(parent, name, anchor, position, {side, side});
  auto& icon = g.AddComponent<engine::UIIcon>(shape);
  icon.color = color;
  return icon;
}

engine::UIIcon& ButtonIcon(GameObject& button, engine::UIIcon::Shape shape, float side) {
  const float margin = std::max(10.0f, side * 0.45f);
  engine::UIIcon& icon =
      Icon(button, button.name() + "Icon", shape, {0, 0.5f}, {margin + side / 2, 0}, side, Color(1, 1, 1, 0.95f));
  // The label keeps to the part right of the icon, centred there.
  const float inset = margin + side;
  for (int i = 0; i < button.transform().childCount(); ++i) {
    GameObject& child = button.transform().GetChild(i)->gameObject();
    if (!child.GetComponent<engine::UIText>()) continue;
    RectTransform& rect = RectTransform::Of(child);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({-inset, rect.sizeDelta().y < 0 ? rect.sizeDelta().y : 0});
    rect.SetAnchoredPosition({inset / 2, rect.anchoredPosition().y});
    break;
  }
  return icon;
}

engine::UIText& PageTitle(engine::UIText& title) {
  title.face = engine::FontFace::Display;
  return title;
}

namespace {

// Runs on the unscaled clock, so a page that stops the game (pause) moves as the others do.
class FadeIn : public engine::Component {
 public:
  float seconds = 0.18f;
  // The panel that grows the last part of the way to its size while the page fades in.
  engine::Weak<GameObject> panel;
  float growFrom = 1;

  void OnEnable() override {
    // A step in already: a page opened after this frame's updates is seen on the frame it opens.
    shown_ = seconds > 0 ? kFirstStep : 1.0f;
    Apply();
  }
  void OnDisable() override {
    // Closed half-way, the page opens next time from the start, and its panel is never left
    // small.
    shown_ = 1;
    Apply();
  }
  void Update() override {
    if (shown_ >= 1) return;
    shown_ = seconds > 0 ? std::min(1.0f, shown_ + engine::Time::unscaledDeltaTime() / seconds) : 1.0f;
    Apply();
  }

 private:
  void Apply() {
    auto* group = gameObject().GetComponent<engine::CanvasGroup>();
    if (!group) group = &gameObject().AddComponent<engine::CanvasGroup>();
    // Eased out: most of the way there at once, so the page reads from its first frames.
    const float t = 1 - (1 - shown_) * (1 - shown_);
    group->SetAlpha(t);
    if (GameObject* p = panel.Get()) {
      const float scale = growFrom + (1 - growFrom) * t;
      p->transform().SetLocalScale({scale, scale, 1});
    }
  }
  static constexpr float kFirstStep = 0.1f;
  float shown_ = 1;
};

}  // namespace

void FadesIn(GameObject& page, float seconds) { page.AddComponent<FadeIn>().seconds = seconds; }

void PopsIn(GameObject& page, GameObject& panel, float seconds) {
  auto& motion = page.AddComponent<FadeIn>();
  motion.seconds = seconds;
  motion.panel = engine::Weak<GameObject>(panel);
  motion.growFrom = kPopInFrom;
}

engine::Button& LabelledButton(GameObject& parent, const std::string& name, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size, Color color, const std::string& text,
                               int fontSize) {
  GameObject& g = engine::CenteredChild(parent, name, anchor, position, size);
  g.AddComponent<engine::UIImage>().color = color;
  engine::UIText& label = engine::StretchedText(g, "Label", fontSize, engine::TextAnchor::MiddleCenter, Color::white());
  label.face = engine::FontFace::Display;
  if (LocalizedText::IsWords(text)) {
    LocalizedText::Bind(label, text);
  } else {
    label.SetText(text);
  }
  return g.AddComponent<engine::Button>();
}
