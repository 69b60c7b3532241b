#include "native/ToastPopupScript.h"

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "hub/PluginManager.h"

ToastPopupScript* ToastPopupScript::Instance = nullptr;

namespace {

// The object the panel hangs from: its canvas, the top of its hierarchy (the panel's parent
// when the panel sits straight on the canvas), or the panel itself when it has no parent.
engine::GameObject& ParentOrSelf(engine::Component& c) {
  engine::Transform* top = &c.transform();
  while (top->parent()) top = top->parent();
  return top->gameObject();
}

}  // namespace

void ToastPopupScript::Awake() {
  if (!Instance) {
    Instance = this;
    engine::SceneManager::DontDestroyOnLoad(ParentOrSelf(*this));
  } else if (Instance != this) {
    engine::Object::Destroy(ParentOrSelf(*this));
  }
}

void ToastPopupScript::Start() { rectTransform = &engine::RectTransform::Of(gameObject()); }

void ToastPopupScript::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void ToastPopupScript::ShowToast() {
  PluginManager* hub = PluginManager::Instance;
  if (!hub || !hub->toastPopUp.Get()) return;
  if (!rectTransform.Get()) rectTransform = &engine::RectTransform::Of(gameObject());
  engine::RectTransform& rt = *rectTransform.Get();
  // Both start now; each reads its start value when its delay is over, so a second toast
  // while one is up keeps the panel up and leaves the first slide-out where it was.
  engine::Tweens::AnchorPosY(rt, kShownY, kSlideSeconds).SetDelay(kSlideInDelay).SetEase(engine::Ease::OutBack);
  engine::Tweens::AnchorPosY(rt, kHiddenY, kSlideSeconds).SetDelay(kSlideOutDelay).SetEase(engine::Ease::InBack);
}

void ToastPopupScript::hidetoast() { gameObject().SetActive(false); }
