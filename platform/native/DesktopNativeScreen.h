#pragma once
// What the desktop native plug-in puts on the screen, built from the engine's interface model
// so the window draws it and the pointer and keyboard work it: its toasts near the bottom of
// the screen, the loading spinner with its texts, the alert dialog with its buttons (Return and Esc answer
// it, and never reach the game) and the
// text field of the promo-code dialog, typed into from the keyboard) and the exit web view
// with the actions its page offers. It only shows the plug-in's state and hands the player's
// answers back to it; the game hears of them through the plug-in's callbacks.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

class DesktopNativePlugin;

class DesktopNativeScreen : public engine::Component {
 public:
  // Over the game's pages; the ad network's full-screen ads lie above it.
  static constexpr int kSortingOrder = 20000;
  static constexpr std::size_t kMaxTyped = 64;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // What the dialog's text field holds.
  const std::string& typed() const { return typed_; }

 private:
  void Build();
  void ShowDialog(DesktopNativePlugin* plugin);
  void ShowSpinner(const DesktopNativePlugin* plugin);
  void ShowWebView(const DesktopNativePlugin* plugin);
  void ShowToasts(const DesktopNativePlugin* plugin);
  void Answer(bool positive);
  // Fits the dialog's card and the web view's actions to a small or portrait window: the card
  // scaled down, the actions in a column where a row has no room.
  void FitToWindow();

  engine::Weak<engine::GameObject> dialog_;
  engine::Weak<engine::UIText> dialogTitle_;
  engine::Weak<engine::UIText> dialogMessage_;
  engine::Weak<engine::GameObject> field_;
  engine::Weak<engine::UIText> fieldText_;
  engine::Weak<engine::GameObject> positive_;
  engine::Weak<engine::UIText> positiveLabel_;
  engine::Weak<engine::GameObject> negative_;
  engine::Weak<engine::UIText> negativeLabel_;
  engine::Weak<engine::GameObject> spinner_;
  engine::Weak<engine::UIText> spinnerText_;
  std::vector<engine::Weak<engine::UIImage>> dots_;
  engine::Weak<engine::GameObject> webView_;
  engine::Weak<engine::UIText> webViewUrl_;
  engine::Weak<engine::GameObject> toastRoot_;
  std::vector<engine::Weak<engine::GameObject>> toasts_;
  std::string typed_;
  int fittedWidth_ = -1, fittedHeight_ = -1;
  double dialogShownAt_ = -1;
  int keyTaker_ = 0;
  engine::KeyCode takenKey_ = engine::KeyCode::None;  // taken from the game for the dialog
};
