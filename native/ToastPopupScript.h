#pragma once
// The in-game toast panel: slides up into view and back down. The first panel is kept for
// the whole run (the canvas it hangs from survives scene loads); a copy from a reloaded scene
// removes its own canvas.

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/ui/RectTransform.h"

class ToastPopupScript : public engine::Component {
 public:
  static ToastPopupScript* Instance;

  // Anchored Y of the panel when up, and where it slides back to.
  static constexpr float kShownY = 250.0f;
  static constexpr float kHiddenY = -250.0f;
  static constexpr float kSlideSeconds = 0.5f;
  static constexpr float kSlideInDelay = 0.5f;
  static constexpr float kSlideOutDelay = 2.0f;

  engine::Weak<engine::RectTransform> rectTransform;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Slides the panel in and out, when the hub exists and has its toast panel. The text is
  // placed beforehand by the hub's toast path.
  void ShowToast();
  void hidetoast();
};
