#include "app/scenes/OptionsPage.h"

#include <algorithm>
#include <cctype>

#include "app/runtime/DisplaySettings.h"
#include "app/scenes/GameAudio.h"
#include "app/scenes/InterfaceParts.h"
#include "app/scenes/LocalizedText.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/KeyboardShortcut.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "l10n/L10nHooks.h"
#include "l10n/LanguageHandler.h"
#include "l10n/TextReader.h"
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
constexpr Color kTabColor{0.22f, 0.25f, 0.31f, 1};
constexpr Color kChosenColor{0.2f, 0.42f, 0.7f, 1};
constexpr Color kDisabledColor{0.25f, 0.25f, 0.27f, 1};
constexpr float kInnerWidth = OptionsPage::kPanelWidth - 60;
constexpr float kTabGap = 8;

UIText& KeyText(GameObject& parent, const std::string& name, const std::string& key, int size, TextAnchor anchor,
                Color color) {
  UIText& text = engine::StretchedText(parent, name, size, anchor, color);
  text.SetText(key);
  text.gameObject().AddComponent<UITextObserver>().key = key;
  return text;
}

// The change is in the store: handed to its writer now, so a game killed a moment later still
// has it, and said in the log.
void Kept(const std::string& what) {
  PlayerPrefs::SaveInBackground();
  engine::Log::Info("options: " + what);
}

}  // namespace

OptionsPage& OptionsPage::Build(GameObject& parent) {
  GameObject* panel = nullptr;
  GameObject& root = DimmedPage(parent, "OptionsPage", Color(0, 0, 0, 0.6f),
                                {kPanelWidth, kTitleHeight + kTabsHeight + kFooterHeight}, kPanel, panel);
  auto& page = root.AddComponent<OptionsPage>();
  page.panel_ = Weak<GameObject>(*panel);
  GameObject& title = engine::AnchoredChild(*panel, "OptionsTitle", {0.5f, 1}, {0, -16}, {kInnerWidth, 60});
  PageTitle(KeyText(title, "OptionsTitleText", "Options", 40, TextAnchor::MiddleCenter, kInk));
  FadesIn(root);
  engine::AnchoredChild(*panel, "OptionsTabs", {0.5f, 1}, {0, -kTitleHeight}, {kInnerWidth, kTabsHeight - 10});
  // The sheets lie under the tabs; the close button keeps the bottom.
  page.sections_ = Weak<GameObject>(
      engine::AnchoredChild(*panel, "OptionsSections", {0.5f, 1}, {0, -kTitleHeight - kTabsHeight}, {kInnerWidth, 0}));
  page.AddTab("OptionsSoundTab", "Sound");
  page.BuildSoundSection();
  page.AddTab("OptionsDisplayTab", "Display");
  page.BuildDisplaySection();
  page.AddTab("OptionsKeyboardTab", "Keyboard");
  page.BuildControlsSection("OptionsKeyboard", "Keyboard",
                            {{"Steer", "Arrows or A/D"},
                             {"Brake", "S, Space or Down"},
                             {"Pause", "P"},
                             {"Back", "Esc key"},
                             {"Choose", "Return key"},
                             {"Move the focus", "Arrows, Tab or Shift+Tab"},
                             {"Full screen", "F11 or Alt+Enter"}});
  page.AddTab("OptionsGamepadTab", "Gamepad");
  page.BuildControlsSection("OptionsGamepad", "Gamepad",
                            {{"Steer", "Left stick or d-pad"},
                             {"Brake", "Right trigger or B"},
                             {"Pause", "Start button"},
                             {"Back", "B or Back button"},
                             {"Choose", "A button"},
                             {"Move the focus", "D-pad or left stick"}});
  page.AddTab("OptionsLanguageTab", "Language");
  page.BuildLanguageSection();
  page.ShowTab(Tab::Sound);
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

void OptionsPage::AddTab(const std::string& name, const std::string& titleKey) {
  engine::Transform* strip = panel_.Get() ? panel_.Get()->transform().Find("OptionsTabs") : nullptr;
  if (!strip || !sections_.Get()) return;
  const auto index = static_cast<int>(sheets_.size());
  const float width = (kInnerWidth - static_cast<float>(kTabCount - 1) * kTabGap) / kTabCount;
  const Weak<OptionsPage> self(*this);
  auto& button = LabelledButton(strip->gameObject(), name, {0, 0.5f},
                                {width / 2 + static_cast<float>(index) * (width + kTabGap), 0},
                                {width, kTabsHeight - 10}, kTabColor, titleKey, 20, [self, index] {
                                  if (OptionsPage* p = self.Get()) p->ShowTab(static_cast<Tab>(index));
                                });
  GameObject& sheet = engine::AnchoredChild(*sections_.Get(), name + "Sheet", {0.5f, 1}, {0, 0}, {kInnerWidth, 0});
  sheets_.push_back({Weak<GameObject>(sheet), Weak<engine::Button>(button), 0});
  ShowTab(static_cast<Tab>(index));
}

void OptionsPage::ShowTab(Tab tab) {
  const auto index = static_cast<std::size_t>(tab);
  if (index >= sheets_.size()) return;
  shown_ = tab;
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    if (GameObject* sheet = sheets_[i].sheet.Get()) sheet->SetActive(i == index);
    if (engine::Button* button = sheets_[i].button.Get()) {
      if (auto* image = button->gameObject().GetComponent<engine::UIImage>())
        image->color = i == index ? kChosenColor : kTabColor;
    }
  }
  LayOut();
}

GameObject& OptionsPage::AddSection(const std::string& name, const std::string& titleKey, int rows) {
  return AddSectionOfHeight(name, titleKey, static_cast<float>(rows) * kRowHeight);
}

GameObject& OptionsPage::AddSectionOfHeight(const std::string& name, const std::string& titleKey, float body) {
  // A section with no tab yet gets one of its own.
  if (sheets_.empty()) AddTab(name + "Tab", titleKey);
  Sheet& sheet = sheets_[static_cast<std::size_t>(shown_)];
  const float height = kSectionTitleHeight + body;
  const float top = sheet.height > 0 ? sheet.height + kSectionGap : 0;
  GameObject& section = engine::AnchoredChild(*sheet.sheet.Get(), name, {0.5f, 1}, {0, -top}, {kInnerWidth, height});
  GameObject& heading =
      engine::AnchoredChild(section, name + "Title", {0.5f, 1}, {0, 0}, {kInnerWidth, kSectionTitleHeight});
  KeyText(heading, name + "TitleText", titleKey, 30, TextAnchor::MiddleLeft, kSectionInk);
  sheet.height = top + height;
  LayOut();
  return section;
}

void OptionsPage::LayOut() {
  GameObject* panel = panel_.Get();
  GameObject* sections = sections_.Get();
  if (!panel || !sections) return;
  float tallest = 0;
  for (const Sheet& s : sheets_) {
    tallest = std::max(tallest, s.height);
    if (GameObject* g = s.sheet.Get()) {
      auto& box = engine::RectTransform::Of(*g);
      box.SetSizeDelta({box.sizeDelta().x, s.height});
    }
  }
  // The panel holds the tallest sheet whichever shows, so going from tab to tab moves neither
  // the tabs nor the close button from under the pointer.
  auto& room = engine::RectTransform::Of(*sections);
  room.SetSizeDelta({room.sizeDelta().x, tallest});
  auto& box = engine::RectTransform::Of(*panel);
  box.SetSizeDelta({box.sizeDelta().x, kTitleHeight + kTabsHeight + kFooterHeight + tallest});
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

void OptionsPage::BuildDisplaySection() {
  GameObject& section = AddSection("OptionsDisplay", "Display", 1);
  GameObject& row = engine::AnchoredChild(section, "OptionsFullscreenRow", {0.5f, 1}, {0, -kSectionTitleHeight},
                                          {kInnerWidth, kRowHeight - 8});
  // The whole row is the switch: its name on the left, what it is now on the right. A wide
  // target under the tabs, that the arrows and the d-pad reach from any of them.
  const Weak<OptionsPage> self(*this);
  auto& toggle = LabelledButton(row, "OptionsFullscreen", {0.5f, 0.5f}, {0, 0}, {kInnerWidth, kRowHeight - 8},
                                kStepColor, "Off", 26, [self] {
                                  if (OptionsPage* p = self.Get()) p->ToggleFullscreen();
                                });
  fullscreen_ = Weak<engine::Button>(toggle);
  if (toggle.transform().childCount() > 0) {
    GameObject& state = toggle.transform().GetChild(0)->gameObject();
    engine::PlaceAnchored(state, {1, 0.5f}, {-16, 0}, {200, kRowHeight - 8});
    if (auto* t = state.GetComponent<UIText>()) {
      t->alignment = TextAnchor::MiddleRight;
      fullscreenLabel_ = Weak<UIText>(*t);
    }
  }
  GameObject& label = engine::AnchoredChild(toggle.gameObject(), "OptionsFullscreenLabel", {0, 0.5f}, {16, 0},
                                            {kInnerWidth - 250, kRowHeight - 8});
  KeyText(label, "OptionsFullscreenLabelText", "Full screen", 28, TextAnchor::MiddleLeft, kInk);
}

void OptionsPage::BuildControlsSection(const std::string& name, const std::string& titleKey,
                                       const std::vector<std::pair<const char*, const char*>>& rows) {
  GameObject& section = AddSectionOfHeight(name, titleKey, static_cast<float>(rows.size()) * kControlRowHeight);
  // What a control does | the keys or the pad's controls that do it.
  constexpr float kActionWidth = 230;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string base = name + "Row" + std::to_string(i);
    GameObject& row = engine::AnchoredChild(section, base, {0.5f, 1},
                                            {0, -kSectionTitleHeight - static_cast<float>(i) * kControlRowHeight},
                                            {kInnerWidth, kControlRowHeight});
    if (i % 2 == 0) row.AddComponent<engine::UIImage>().color = Color(1, 1, 1, 0.04f);
    GameObject& action =
        engine::AnchoredChild(row, base + "Action", {0, 0.5f}, {8, 0}, {kActionWidth - 8, kControlRowHeight});
    KeyText(action, base + "ActionText", rows[i].first, 22, TextAnchor::MiddleLeft, kInk);
    GameObject& binding = engine::AnchoredChild(row, base + "Binding", {0, 0.5f}, {kActionWidth, 0},
                                                {kInnerWidth - kActionWidth - 8, kControlRowHeight});
    if (LocalizedText::IsWords(rows[i].second)) {
      KeyText(binding, base + "BindingText", rows[i].second, 22, TextAnchor::MiddleLeft, kSectionInk);
    } else {
      // A key's own name ("P") reads the same in every language.
      engine::StretchedText(binding, base + "BindingText", 22, TextAnchor::MiddleLeft, kSectionInk)
          .SetText(rows[i].second);
    }
  }
}

void OptionsPage::BuildLanguageSection() {
  GameObject& section = AddSection("OptionsLanguage", "Language", 2);
  std::vector<std::string> names;
  if (const auto* reader = Localization::TextReader::Instance) {
    for (const auto& language : reader->allLanguages) {
      // "FRENCH" as a person writes it, which is also the key of its name in every language.
      std::string name = language.name;
      for (std::size_t c = 1; c < name.size(); ++c) {
        const auto u = static_cast<unsigned char>(name[c]);
        if (u < 0x80) name[c] = static_cast<char>(std::tolower(u));
      }
      names.push_back(name);
    }
  }
  if (names.empty()) engine::Log::Warning("options page: no languages to offer");
  // Two to a row, as many rows as it takes.
  const int columns = 2;
  const auto count = static_cast<int>(names.size());
  const int rows = std::max(1, (count + columns - 1) / columns);
  if (rows > 2) {
    auto& box = engine::RectTransform::Of(section);
    box.SetSizeDelta({box.sizeDelta().x, kSectionTitleHeight + static_cast<float>(rows) * kRowHeight});
    Sheet& sheet = sheets_[static_cast<std::size_t>(shown_)];
    sheet.height += static_cast<float>(rows - 2) * kRowHeight;
    LayOut();
  }
  const float width = (kInnerWidth - 20) / columns;
  const Weak<OptionsPage> self(*this);
  for (int i = 0; i < count; ++i) {
    const float x = width / 2 + static_cast<float>(i % columns) * (width + 20);
    const float y = -kSectionTitleHeight - static_cast<float>(i / columns) * kRowHeight - (kRowHeight - 8) / 2;
    auto& button =
        LabelledButton(section, "OptionsLanguage_" + std::to_string(i), {0, 1}, {x, y}, {width, kRowHeight - 12},
                       kStepColor, names[static_cast<std::size_t>(i)], 26, [self, i] {
                         if (OptionsPage* p = self.Get()) p->ChooseLanguage(i);
                       });
    languages_.emplace_back(button);
  }
}

void OptionsPage::Change(VolumeRow& row, int delta) {
  const int now = std::clamp(PlayerPrefs::GetInt(row.key, row.fallback), 0, 100);
  // Steps land on whole tens, whatever a stored value was.
  const int next = std::clamp(delta > 0 ? (now / kStep + 1) * kStep : ((now + kStep - 1) / kStep - 1) * kStep, 0, 100);
  PlayerPrefs::SetInt(row.key, next);
  // Turning a muted volume up is asking to hear it.
  if (delta > 0) PlayerPrefs::SetInt(row.mutedKey, 0);
  Kept(std::string(row.key) + " " + std::to_string(next));
  GameAudio::ApplyPreferences();
  Refresh();
}

void OptionsPage::ToggleMute(VolumeRow& row) {
  const int muted = PlayerPrefs::GetInt(row.mutedKey, 0) != 0 ? 0 : 1;
  PlayerPrefs::SetInt(row.mutedKey, muted);
  Kept(std::string(row.mutedKey) + " " + std::to_string(muted));
  GameAudio::ApplyPreferences();
  Refresh();
}

void OptionsPage::ToggleFullscreen() {
  DisplaySettings* display = DisplaySettings::Current();
  if (!display) return;
  // The window keeps the choice itself, in its own file, as F11 does.
  display->SetFullscreen(!display->IsFullscreen());
  engine::Log::Info(std::string("options: full screen ") + (display->IsFullscreen() ? "on" : "off"));
  RefreshDisplay();
}

void OptionsPage::ChooseLanguage(int index) {
  LanguageHandler* handler = LanguageHandler::Instance();
  if (!handler) {
    engine::Log::Error("options page: no language handler");
    return;
  }
  // As the language page chooses: the handler changes every text and keeps the choice.
  handler->SetLanguageIndex(index);
  L10nHooks::OnSignInEvent(L10nHooks::PlayGamesSignedIn.Call(false));
  Kept(std::string(LanguageHandler::kLanguageIndexKey) + " " + std::to_string(LanguageHandler::currentLanguageIndex()));
  RefreshLanguages();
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

void OptionsPage::RefreshDisplay() {
  DisplaySettings* display = DisplaySettings::Current();
  const int state = display ? (display->IsFullscreen() ? 1 : 0) : 2;
  if (state == shownFullscreen_) return;
  shownFullscreen_ = state;
  if (engine::Button* button = fullscreen_.Get()) {
    // Without a window there is nothing to make full screen: the choice shows, greyed, and
    // takes no press (nor the focus).
    button->SetInteractable(display != nullptr);
    if (auto* image = button->gameObject().GetComponent<engine::UIImage>())
      image->color = !display ? kDisabledColor : state == 1 ? kChosenColor : kStepColor;
  }
  if (UIText* label = fullscreenLabel_.Get()) {
    const char* key = state == 1 ? "On" : "Off";
    LocalizedText::Bind(*label, key);
    label->SetText(LanguageHandler::GetCurrentLanguageText(key));
    label->color = display ? Color::white() : kMutedInk;
  }
}

void OptionsPage::RefreshLanguages() {
  const int current = LanguageHandler::currentLanguageIndex();
  if (current == shownLanguage_) return;
  shownLanguage_ = current;
  for (std::size_t i = 0; i < languages_.size(); ++i) {
    engine::Button* button = languages_[i].Get();
    if (!button) continue;
    if (auto* image = button->gameObject().GetComponent<engine::UIImage>())
      image->color = static_cast<int>(i) == current ? kChosenColor : kStepColor;
  }
}

void OptionsPage::Update() {
  RefreshDisplay();
  RefreshLanguages();
}

void OptionsPage::Show() { gameObject().SetActive(true); }

void OptionsPage::Close() {
  StackManager* stack = StackManager::OfBridge();
  if (stack && entry_ && stack->Top() == entry_) stack->PopTop();
  entry_.reset();
  gameObject().SetActive(false);
}

void OptionsPage::OnEnable() {
  // Each opening starts on the first tab, as the page's title and the sound come first.
  ShowTab(Tab::Sound);
  Refresh();
  shownFullscreen_ = shownLanguage_ = -1;
  RefreshDisplay();
  RefreshLanguages();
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
