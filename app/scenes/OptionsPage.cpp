#include "app/scenes/OptionsPage.h"

#include <algorithm>

#include "app/scenes/GameAudio.h"
#include "app/scenes/InterfaceParts.h"
#include "app/scenes/LocalizedText.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/KeyboardShortcut.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "l10n/LanguageHandler.h"
#include "l10n/UITextObserver.h"
#include "native/CallMethod.h"
#include "native/StackManager.h"
#include "native/VantorLibHandler_Vantor.h"

using engine::Color;
using engine::GameObject;
using engine::PlayerPrefs;
using engine::TextAnchor;
using engine::UIText;
using engine::Vector2;
using engine::Weak;

namespace {

constexpr Color kPanel{0.13f, 0.15f, 0.19f, 1};
constexpr Color kInk{0.95f, 0.95f, 0.92f, 1};
constexpr Color kMutedInk{0.5f, 0.5f, 0.5f, 1};
constexpr Color kSectionInk{0.95f, 0.7f, 0.15f, 1};
constexpr Color kStepColor{0.3f, 0.34f, 0.42f, 1};
constexpr Color kMuteColor{0.55f, 0.2f, 0.18f, 1};
constexpr float kInnerWidth = OptionsPage::kPanelWidth - 60;

UIText& KeyText(GameObject& parent, const std::string& name, const std::string& key, int size, TextAnchor anchor,
                Color color) {
  UIText& text = engine::StretchedText(parent, name, size, anchor, color);
  text.SetText(key);
  text.gameObject().AddComponent<UITextObserver>().key = key;
  return text;
}

}  // namespace

OptionsPage& OptionsPage::Build(GameObject& parent) {
  GameObject* panel = nullptr;
  GameObject& root =
      DimmedPage(parent, "OptionsPage", Color(0, 0, 0, 0.6f), {kPanelWidth, kPanelHeight}, kPanel, panel);
  auto& page = root.AddComponent<OptionsPage>();
  page.panel_ = Weak<GameObject>(*panel);
  GameObject& title = engine::AnchoredChild(*panel, "OptionsTitle", {0.5f, 1}, {0, -16}, {kInnerWidth, 60});
  KeyText(title, "OptionsTitleText", "Options", 40, TextAnchor::MiddleCenter, kInk);
  // Sections stack down from under the title; the close button keeps the bottom.
  page.sections_ = Weak<GameObject>(
      engine::AnchoredChild(*panel, "OptionsSections", {0.5f, 1}, {0, -86}, {kInnerWidth, kPanelHeight - 86 - 100}));
  page.BuildSoundSection();
  const Weak<OptionsPage> self(page);
  auto& close =
      LabelledButton(*panel, "OptionsCloseButton", {0.5f, 0}, {0, 56}, {240, 64}, kMuteColor, "Close", 30, [self] {
        if (OptionsPage* p = self.Get()) p->Close();
      });
  // Return presses a page's main button, as on the other pages.
  close.gameObject().AddComponent<engine::KeyboardShortcut>().key = engine::KeyCode::Return;
  root.SetActive(false);
  return page;
}

GameObject& OptionsPage::AddSection(const std::string& name, const std::string& titleKey, int rows) {
  GameObject& container = *sections_.Get();
  const float height = kSectionTitleHeight + static_cast<float>(rows) * kRowHeight;
  GameObject& section = engine::AnchoredChild(container, name, {0.5f, 1}, {0, -sectionsHeight_}, {kInnerWidth, height});
  GameObject& heading =
      engine::AnchoredChild(section, name + "Title", {0.5f, 1}, {0, 0}, {kInnerWidth, kSectionTitleHeight});
  KeyText(heading, name + "TitleText", titleKey, 30, TextAnchor::MiddleLeft, kSectionInk);
  sectionsHeight_ += height + kSectionGap;
  // The panel grows (about its middle) to hold every section above the close button.
  auto& room = engine::RectTransform::Of(container);
  const float more = sectionsHeight_ - kSectionGap - room.sizeDelta().y;
  if (more > 0) {
    room.SetSizeDelta({room.sizeDelta().x, room.sizeDelta().y + more});
    if (GameObject* panel = panel_.Get()) {
      auto& box = engine::RectTransform::Of(*panel);
      box.SetSizeDelta({box.sizeDelta().x, box.sizeDelta().y + more});
    }
  }
  return section;
}

void OptionsPage::BuildSoundSection() {
  GameObject& section = AddSection("OptionsSound", "Sound", 2);
  rows_[0] = {GameAudio::kMusicVolumeKey, GameAudio::kMusicMutedKey, GameAudio::kDefaultMusicVolume, {}, {}};
  rows_[1] = {GameAudio::kEffectsVolumeKey, GameAudio::kEffectsMutedKey, GameAudio::kDefaultEffectsVolume, {}, {}};
  const char* names[] = {"Music", "Effects"};
  const Weak<OptionsPage> self(*this);
  for (int i = 0; i < 2; ++i) {
    const std::string base = std::string("Options") + names[i];
    const float y = -kSectionTitleHeight - static_cast<float>(i) * kRowHeight;
    GameObject& row = engine::AnchoredChild(section, base + "Row", {0.5f, 1}, {0, y}, {kInnerWidth, kRowHeight - 8});
    // Name | - | value | + | mute: the name takes what the controls leave, so long words fit.
    GameObject& label = engine::AnchoredChild(row, base + "Label", {0, 0.5f}, {0, 0}, {200, kRowHeight - 8});
    KeyText(label, base + "LabelText", names[i], 28, TextAnchor::MiddleLeft, kInk);
    const float controls = 210;
    LabelledButton(row, base + "Down", {0, 0.5f}, {controls + 28, 0}, {56, 48}, kStepColor, "-", 32, [self, i] {
      if (OptionsPage* p = self.Get()) p->Change(p->rows_[static_cast<std::size_t>(i)], -kStep);
    });
    GameObject& value = engine::CenteredChild(row, base + "Value", {0, 0.5f}, {controls + 118, 0}, {110, 48});
    rows_[static_cast<std::size_t>(i)].value =
        Weak<UIText>(engine::StretchedText(value, base + "ValueText", 28, TextAnchor::MiddleCenter, kInk));
    LabelledButton(row, base + "Up", {0, 0.5f}, {controls + 208, 0}, {56, 48}, kStepColor, "+", 32, [self, i] {
      if (OptionsPage* p = self.Get()) p->Change(p->rows_[static_cast<std::size_t>(i)], kStep);
    });
    auto& mute = LabelledButton(row, base + "Mute", {1, 0.5f}, {-82, 0}, {164, 48}, kMuteColor, "Mute", 26, [self, i] {
      if (OptionsPage* p = self.Get()) p->ToggleMute(p->rows_[static_cast<std::size_t>(i)]);
    });
    // LabelledButton's label is the button's one child.
    if (mute.transform().childCount() > 0) {
      if (auto* t = mute.transform().GetChild(0)->gameObject().GetComponent<UIText>())
        rows_[static_cast<std::size_t>(i)].muteLabel = Weak<UIText>(*t);
    }
  }
}

void OptionsPage::Change(VolumeRow& row, int delta) {
  const int now = std::clamp(PlayerPrefs::GetInt(row.key, row.fallback), 0, 100);
  // Steps land on whole tens, whatever a stored value was.
  const int next = std::clamp(delta > 0 ? (now / kStep + 1) * kStep : ((now + kStep - 1) / kStep - 1) * kStep, 0, 100);
  PlayerPrefs::SetInt(row.key, next);
  // Turning a muted volume up is asking to hear it.
  if (delta > 0) PlayerPrefs::SetInt(row.mutedKey, 0);
  GameAudio::ApplyPreferences();
  Refresh();
}

void OptionsPage::ToggleMute(VolumeRow& row) {
  PlayerPrefs::SetInt(row.mutedKey, PlayerPrefs::GetInt(row.mutedKey, 0) != 0 ? 0 : 1);
  GameAudio::ApplyPreferences();
  Refresh();
}

void OptionsPage::Refresh() {
  for (VolumeRow& row : rows_) {
    const bool muted = PlayerPrefs::GetInt(row.mutedKey, 0) != 0;
    if (UIText* v = row.value.Get()) {
      // A muted volume keeps its number, greyed: unmuting brings back what was set.
      v->SetText(std::to_string(std::clamp(PlayerPrefs::GetInt(row.key, row.fallback), 0, 100)));
      v->color = muted ? kMutedInk : kInk;
    }
    if (UIText* m = row.muteLabel.Get()) {
      // Bound to the key that says what a press does, and shown in the language now: binding
      // the key a label already has leaves its text as it was.
      const char* key = muted ? "Unmute" : "Mute";
      LocalizedText::Bind(*m, key);
      m->SetText(LanguageHandler::GetCurrentLanguageText(key));
    }
  }
}

void OptionsPage::Show() { gameObject().SetActive(true); }

void OptionsPage::Close() {
  StackManager* stack = StackManager::OfBridge();
  if (stack && entry_ && stack->Top() == entry_) stack->PopTop();
  entry_.reset();
  gameObject().SetActive(false);
}

void OptionsPage::OnEnable() {
  Refresh();
  if (!VantorLibHandler_Vantor::Instance) return;
  if (StackManager* stack = StackManager::OfBridge()) {
    stack->PushOnce(entry_, [this] { return CallMethod::ForPage(*this, &OptionsPage::Close); });
  }
}

void OptionsPage::OnDisable() {
  StackManager* stack = StackManager::OfBridge();
  if (stack && entry_ && stack->Top() == entry_) stack->PopTop();
  entry_.reset();
}
