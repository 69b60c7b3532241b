#include "app/scenes/StartupSplash.h"

#include "app/scenes/InterfaceParts.h"
#include "engine/GameObject.h"
#include "hub/PluginManager.h"
#include "native/VantorLibHandler_Vantor.h"

void StartupSplash::Awake() {
  // The menu's backdrop and title, so the menu opens over the same picture.
  engine::GameObject& root = gameObject();
  MakeScaledCanvas(root);
  SeeWorldThrough(RoadBackdrop(root, "Splash"));
  GameTitle(root, "SplashTitle");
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
