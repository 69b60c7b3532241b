#include "platform/native/DesktopNativeScreen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIStyle.h"
#include "engine/ui/UIText.h"
#include "platform/native/DesktopNativePlugin.h"

using engine::AnchoredChild;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::StretchedText;
using engine::TextAnchor;
using engine::UIImage;
using engine::UIText;
using engine::Vector2;

namespace {

constexpr Vector2 kDialogSize{620, 300};

GameObject& Child(GameObject& parent, const std::string& name) {
  GameObject& g = parent.scene()->CreateObject(name);
  g.transform().SetParent(&parent.transform(), false);
  return g;
}

UIImage& Panel(GameObject& g, Color color) {
  auto& image = g.AddComponent<UIImage>();
  image.color = color;
  return image;
}

// Drops the last character of UTF-8 text.
void EraseLast(std::string& text) {
  if (text.empty()) return;
  // Steps back over continuation bytes (10xxxxxx) to the lead byte, so a character goes as a
  // whole: for C3 A9 the end moves from A9 to C3 and both bytes are erased.
  std::size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.erase(end);
}

// Keeps only whole characters, and no control characters, within the limit.
void Append(std::string& text, const std::string& typed, std::size_t limit) {
  for (std::size_t i = 0; i < typed.size();) {
    const unsigned char c = static_cast<unsigned char>(typed[i]);
    // The lead byte gives the length: 110xxxxx starts two bytes, 1110xxxx three, 11110xxx four.
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // The limit counts bytes, not characters: with 63 of 64 bytes held, a two-byte character is
    // refused, and everything typed after it is dropped too.
    if (i + len > typed.size() || text.size() + len > limit) return;
    // Control characters are skipped, so that a backspace or line break in the typed input never
    // becomes part of the text; ShowDialog handles those keys by themselves.
    if (c >= 0x20 && c != 0x7F) text.append(typed, i, len);
    i += len;
  }
}

const Color kInk{0.12f, 0.12f, 0.14f, 1};

}  // namespace

void DesktopNativeScreen::Awake() {
  Build();
  // Esc and Return belong to an open dialog, as the keys of a focused dialog do: the game
  // behind it never sees them.
  keyTaker_ = engine::Input::AddKeyTaker([this](engine::KeyCode key) {
    if (key != engine::KeyCode::Escape && key != engine::KeyCode::Return) return false;
    const DesktopNativePlugin* plugin = DesktopNativePlugin::Active();
    if (!plugin || !plugin->dialog()) return false;
    takenKey_ = key;
    return true;
  });
}

void DesktopNativeScreen::OnDestroy() { engine::Input::RemoveKeyTaker(keyTaker_); }

void DesktopNativeScreen::Build() {
  GameObject& root = Child(gameObject(), "NativeScreenCanvas");
  root.AddComponent<engine::Canvas>().SetSortingOrder(kSortingOrder);

  // The exit web view: the publisher's page, with the actions it offers.
  GameObject& web = Child(root, "NativeWebView");
  RectTransform::Of(web).Stretch();
  Panel(web, Color(0.96f, 0.96f, 0.97f, 1));
  GameObject& webBar = AnchoredChild(web, "NativeWebViewBar", {0.5f, 1}, {0, 0}, {0, 56});
  RectTransform::Of(webBar).SetAnchors({0, 1}, {1, 1});
  Panel(webBar, Color(0.2f, 0.22f, 0.26f, 1));
  webViewUrl_ = &StretchedText(webBar, "NativeWebViewUrl", 20, TextAnchor::MiddleCenter, Color::white());
  auto& heading = StretchedText(AnchoredChild(web, "NativeWebViewHeading", {0.5f, 0.5f}, {0, 80}, {900, 80}), "Text",
                                40, TextAnchor::MiddleCenter, kInk);
  heading.SetText("Do you want to exit?");
  heading.face = engine::FontFace::Display;
  const struct {
    const char* name;
    const char* label;
    const char* action;
    float x;
    Color color;
  } actions[] = {
      {"NativeWebViewClose", "Exit", "close", -260, Color(0.8f, 0.25f, 0.2f, 1)},
      {"NativeWebViewNo", "Stay", "no", 0, Color(0.3f, 0.55f, 0.3f, 1)},
      {"NativeWebViewRate", "Rate it", "rateit", 260, Color(0.95f, 0.7f, 0.15f, 1)},
  };
  for (const auto& a : actions) {
    GameObject& button = AnchoredChild(web, a.name, {0.5f, 0.5f}, {a.x, -60}, {220, 70});
    Panel(button, a.color);
    StretchedText(button, "Label", 28, TextAnchor::MiddleCenter, Color::white()).SetText(a.label);
    const std::string action = a.action;
    button.AddComponent<engine::Button>().onClick.ConnectForever([action] {
      if (DesktopNativePlugin* plugin = DesktopNativePlugin::Active()) plugin->WebViewAction(action);
    });
  }
  webView_ = &web;

  // The alert dialog, over a dimmed screen that takes every other press.
  GameObject& dialog = Child(root, "NativeDialog");
  RectTransform::Of(dialog).Stretch();
  Panel(dialog, Color(0, 0, 0, 0.55f));
  GameObject& card = AnchoredChild(dialog, "NativeDialogCard", {0.5f, 0.5f}, {0, 0}, kDialogSize);
  Panel(card, Color(0.98f, 0.98f, 0.98f, 1));
  // The system's light sheet, shaped as the game's panels are.
  card.AddComponent<engine::UIStyle>(engine::ShapeStyle::Panel());
  dialogTitle_ = &StretchedText(AnchoredChild(card, "NativeDialogTitle", {0.5f, 1}, {0, -18}, {560, 44}), "Text", 28,
                                TextAnchor::MiddleLeft, kInk);
  dialogTitle_.Get()->face = engine::FontFace::Display;
  dialogMessage_ = &StretchedText(AnchoredChild(card, "NativeDialogMessage", {0.5f, 1}, {0, -70}, {560, 90}), "Text",
                                  22, TextAnchor::UpperLeft, Color(0.25f, 0.25f, 0.28f, 1));
  GameObject& field = AnchoredChild(card, "NativeDialogField", {0.5f, 0}, {0, 96}, {560, 48});
  Panel(field, Color(0.9f, 0.92f, 0.96f, 1));
  fieldText_ = &StretchedText(field, "NativeDialogFieldText", 24, TextAnchor::MiddleLeft, kInk);
  // Typed text keeps off the field's edges.
  RectTransform::Of(fieldText_.Get()->gameObject()).SetSizeDelta({-24, 0});
  field_ = &field;
  GameObject& negative = AnchoredChild(card, "NativeDialogNegative", {1, 0}, {-200, 20}, {160, 56});
  Panel(negative, Color(0.88f, 0.88f, 0.9f, 1));
  negativeLabel_ = &StretchedText(negative, "Label", 22, TextAnchor::MiddleCenter, kInk);
  negative.AddComponent<engine::Button>().onClick.ConnectForever([this] { Answer(false); });
  negative_ = &negative;
  GameObject& positive = AnchoredChild(card, "NativeDialogPositive", {1, 0}, {-20, 20}, {160, 56});
  Panel(positive, Color(0.16f, 0.45f, 0.85f, 1));
  positiveLabel_ = &StretchedText(positive, "Label", 22, TextAnchor::MiddleCenter, Color::white());
  positive.AddComponent<engine::Button>().onClick.ConnectForever([this] { Answer(true); });
  positive_ = &positive;
  dialog_ = &dialog;

  // The loading spinner: a ring of dots, the brightest one going round.
  GameObject& spinner = Child(root, "NativeSpinner");
  RectTransform::Of(spinner).Stretch();
  Panel(spinner, Color(0, 0, 0, 0.45f));
  GameObject& box = AnchoredChild(spinner, "NativeSpinnerBox", {0.5f, 0.5f}, {0, 0}, {360, 120});
  Panel(box, Color(0.98f, 0.98f, 0.98f, 1));
  box.AddComponent<engine::UIStyle>(engine::ShapeStyle::Panel());
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / 8;
    GameObject& dot =
        AnchoredChild(box, "NativeSpinnerDot", {0, 0.5f}, {60 + 26 * std::sin(a) - 7, 26 * std::cos(a)}, {14, 14});
    dots_.push_back(&Panel(dot, Color(0.16f, 0.45f, 0.85f, 1)));
    engine::ShapeStyle round;
    round.cornerRadius = 7;
    dot.AddComponent<engine::UIStyle>(round);
  }
  spinnerText_ = &StretchedText(AnchoredChild(box, "NativeSpinnerText", {1, 0.5f}, {-16, 0}, {220, 100}), "Text", 22,
                                TextAnchor::MiddleLeft, kInk);
  spinner_ = &spinner;

  // Toasts: the newest lowest, the older ones stacked above it. They take no presses.
  GameObject& toasts = Child(root, "NativeToasts");
  RectTransform::Of(toasts).Stretch();
  toastRoot_ = &toasts;

  web.SetActive(false);
  dialog.SetActive(false);
  spinner.SetActive(false);
}

// Turns a press into the plug-in's answer: "yes" or "no" for a plain dialog, the typed text or
// "no" for one with a field. Without an open dialog it does nothing, so a late press sends no
// answer. The text is emptied only after it has been handed over.
void DesktopNativeScreen::Answer(bool positive) {
  DesktopNativePlugin* plugin = DesktopNativePlugin::Active();
  if (!plugin || !plugin->dialog()) return;
  if (!plugin->dialog()->input) {
    plugin->AnswerDialog(positive ? "yes" : "no");
  } else {
    plugin->AnswerDialog(positive ? typed_ : "no");
  }
  typed_.clear();
}

void DesktopNativeScreen::ShowDialog(DesktopNativePlugin* plugin) {
  GameObject* dialog = dialog_.Get();
  if (!dialog) return;
  const auto* d = plugin ? &plugin->dialog() : nullptr;
  const bool open = d && d->has_value();
  dialog->SetActive(open);
  const engine::KeyCode key = std::exchange(takenKey_, engine::KeyCode::None);
  if (!open) {
    dialogShownAt_ = -1;
    return;
  }
  const auto& info = **d;
  if (info.shownAt != dialogShownAt_) {
    dialogShownAt_ = info.shownAt;
    typed_.clear();
  }
  if (auto* t = dialogTitle_.Get()) t->SetText(info.title);
  if (auto* t = dialogMessage_.Get()) t->SetText(info.message);
  if (auto* t = positiveLabel_.Get()) t->SetText(info.positive.empty() ? "OK" : info.positive);
  if (auto* t = negativeLabel_.Get()) t->SetText(info.negative);
  if (GameObject* n = negative_.Get()) n->SetActive(!info.negative.empty());
  if (GameObject* f = field_.Get()) f->SetActive(info.input);
  if (info.input) {
    Append(typed_, engine::Input::inputString(), kMaxTyped);
    if (engine::Input::GetKeyDown(engine::KeyCode::Backspace)) EraseLast(typed_);
    // A caret that blinks in real time, as the game may stand still behind the dialog.
    const bool caret = std::fmod(engine::Time::realtimeSinceStartup(), 1.0) < 0.5;
    if (auto* t = fieldText_.Get()) t->SetText(" " + typed_ + (caret ? "|" : ""));
  }
  // Return presses the positive button; Esc the negative one, and a dialog that has none
  // only keeps the key from the game.
  if (key == engine::KeyCode::Return) Answer(true);
  if (key == engine::KeyCode::Escape && !info.negative.empty()) Answer(false);
}

void DesktopNativeScreen::ShowSpinner(const DesktopNativePlugin* plugin) {
  GameObject* spinner = spinner_.Get();
  if (!spinner) return;
  const bool shown = plugin && plugin->loadingShown();
  spinner->SetActive(shown);
  if (!shown) return;
  if (auto* t = spinnerText_.Get()) t->SetText(plugin->loadingTitle() + "\n" + plugin->loadingMessage());
  // Moves on one dot each tenth of a second, so a full round of eight takes 0.8 seconds.
  const int lit = static_cast<int>(std::fmod(engine::Time::realtimeSinceStartup() * 10.0, 8.0));
  for (std::size_t i = 0; i < dots_.size(); ++i) {
    if (UIImage* dot = dots_[i].Get()) {
      // How many steps ago this dot was the brightest. Adding 8 keeps the remainder from going
      // negative: with dot 2 lit, dot 5 gives (2 - 5 + 8) % 8 = 5 and an alpha of 1 - 5/9, about
      // 0.44. The oldest dot still has 1 - 7/9, about 0.22, so none vanishes.
      const int behind = (lit - static_cast<int>(i) + 8) % 8;
      dot->color = dot->color.WithAlpha(1.0f - static_cast<float>(behind) / 9.0f);
    }
  }
}

void DesktopNativeScreen::ShowWebView(const DesktopNativePlugin* plugin) {
  GameObject* web = webView_.Get();
  if (!web) return;
  const bool shown = plugin && plugin->webViewShown();
  web->SetActive(shown);
  if (shown) {
    if (auto* t = webViewUrl_.Get()) t->SetText(plugin->webViewUrl().empty() ? "Exit page" : plugin->webViewUrl());
  }
}

// Keeps a pool of toast objects that grows to the largest number seen at once. They are reused by
// position, not tied to one message, so text, size and alpha are all set again each frame.
void DesktopNativeScreen::ShowToasts(const DesktopNativePlugin* plugin) {
  GameObject* root = toastRoot_.Get();
  if (!root) return;
  std::vector<DesktopNativePlugin::Toast> visible;
  if (plugin) visible = plugin->VisibleToasts();
  while (toasts_.size() < visible.size()) {
    GameObject& toast = AnchoredChild(*root, "NativeToast", {0.5f, 0}, {0, 0}, {0, 0});
    Panel(toast, Color(0.15f, 0.15f, 0.15f, 0.9f)).raycastTarget = false;
    StretchedText(toast, "Text", 22, TextAnchor::MiddleCenter, Color::white());
    toasts_.push_back(&toast);
  }
  for (std::size_t i = 0; i < toasts_.size(); ++i) {
    GameObject* toast = toasts_[i].Get();
    if (!toast) continue;
    toast->SetActive(i < visible.size());
    // Must come before the lookup below, whose unsigned index would wrap round for a surplus
    // toast.
    if (i >= visible.size()) continue;
    // Newest at the bottom.
    const auto& t = visible[visible.size() - 1 - i];
    // The width is estimated from the bytes of the text, not its drawn size: 20 bytes give 320,
    // and from 69 bytes on the cap of 900 holds.
    const float width = std::min(900.0f, 80.0f + 12.0f * static_cast<float>(t.text.size()));
    auto& rt = RectTransform::Of(*toast);
    // Toast 0 sits at height 80 and each older one 64 higher; at a height of 52 that leaves 12
    // between them.
    rt.SetAnchoredPosition({0, 80.0f + 64.0f * static_cast<float>(i)});
    rt.SetSizeDelta({width, 52});
    // The last half second fades it out.
    const double left = t.shownAt + DesktopNativePlugin::kToastSeconds - engine::Time::realtimeSinceStartup();
    // With 0.2 seconds left this is 0.4, and the panel, whose full alpha is 0.9, gets 0.36. The
    // clamp holds it at 1 before the fade and at 0 once the time is over.
    const float alpha = static_cast<float>(std::clamp(left / 0.5, 0.0, 1.0));
    if (auto* image = toast->GetComponent<UIImage>()) image->color = image->color.WithAlpha(0.9f * alpha);
    if (auto* text = toast->GetComponentInChildren<UIText>()) {
      text->SetText(t.text);
      text->color = Color::white().WithAlpha(alpha);
    }
  }
}

void DesktopNativeScreen::FitToWindow() {
  const int width = engine::Screen::width(), height = engine::Screen::height();
  if (width == fittedWidth_ && height == fittedHeight_) return;
  fittedWidth_ = width;
  fittedHeight_ = height;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  if (GameObject* dialog = dialog_.Get()) {
    if (engine::Transform* card = dialog->transform().Find("NativeDialogCard")) {
      const float fit = std::max(0.1f, std::min({1.0f, (w - 32) / kDialogSize.x, (h - 32) / kDialogSize.y}));
      card->SetLocalScale({fit, fit, 1});
    }
  }
  GameObject* web = webView_.Get();
  if (!web) return;
  // Three actions of 220 side by side with 40 between them, and a margin at the sides.
  const bool column = w < 3 * 220 + 2 * 40 + 48;
  const char* names[] = {"NativeWebViewClose", "NativeWebViewNo", "NativeWebViewRate"};
  for (int i = 0; i < 3; ++i) {
    engine::Transform* button = web->transform().Find(names[i]);
    if (!button) continue;
    const Vector2 at = column ? Vector2{0, -60 - 90.0f * static_cast<float>(i)} : Vector2{260.0f * (i - 1.0f), -60};
    RectTransform::Of(button->gameObject()).SetAnchoredPosition(at);
  }
  if (engine::Transform* heading = web->transform().Find("NativeWebViewHeading"))
    RectTransform::Of(heading->gameObject()).SetSizeDelta({std::min(900.0f, w - 32), 80});
}

void DesktopNativeScreen::Update() {
  FitToWindow();
  DesktopNativePlugin* plugin = DesktopNativePlugin::Active();
  ShowWebView(plugin);
  ShowDialog(plugin);
  ShowSpinner(plugin);
  ShowToasts(plugin);
}
