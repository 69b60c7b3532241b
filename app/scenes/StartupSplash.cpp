#include "app/scenes/StartupSplash.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "hub/PluginManager.h"
#include "native/VantorLibHandler_Vantor.h"

using engine::AnchoredChild;
using engine::Color;
using engine::GameObject;

void StartupSplash::Awake() {
  GameObject& root = gameObject();
  root.AddComponent<engine::Canvas>();
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {1280, 720};
  scaler.matchWidthOrHeight = 0.5f;
  GameObject& backdrop = AnchoredChild(root, "SplashBackdrop", {0.5f, 0.5f}, {0, 0}, {0, 0});
  engine::RectTransform::Of(backdrop).Stretch();
  backdrop.AddComponent<engine::UIImage>().color = Color(0.09f, 0.11f, 0.1f, 1);
  GameObject& band = AnchoredChild(backdrop, "SplashRoad", {0.5f, 0}, {0, 0}, {360, 0});
  engine::RectTransform::Of(band).SetAnchors({0.5f, 0}, {0.5f, 1});
  band.AddComponent<engine::UIImage>().color = Color(0.2f, 0.2f, 0.22f, 1);
  auto& title = AnchoredChild(root, "SplashTitle", {0.5f, 0.5f}, {0, 170}, {900, 120}).AddComponent<engine::UIText>();
  title.fontSize = 96;
  title.alignment = engine::TextAnchor::MiddleCenter;
  title.color = Color(0.85f, 0.15f, 0.1f, 1);
  title.SetText("DEADLANE");
}

// From the first frame's update on, after every service (the native bridge among them) has
// started.
void StartupSplash::Update() {
  const VantorLibHandler_Vantor* bridge = VantorLibHandler_Vantor::Instance;
  Spin(!bridge || bridge->nativeDialogType == NativeDialogType::NONE);
}

void StartupSplash::OnDestroy() { Spin(false); }

void StartupSplash::Spin(bool on) {
  if (on == spinning_) return;
  PluginManager* hub = PluginManager::Instance;
  if (!hub) return;
  spinning_ = on;
  if (on) {
    hub->ShowLoading();
  } else {
    hub->DismissLoading();
  }
}
