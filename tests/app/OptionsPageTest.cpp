// The options page as the scene content builds it: in each of the four languages and at a
// landscape, a 4:3 and a portrait window, every part of it lies on the screen and in its panel,
// its controls do not overlap and each takes the presses at its middle, and its texts fit their
// boxes; its sound section steps the volumes, mutes, keeps both in the preference store and
// sets the audio engine by them; the back key closes it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/render/SurfaceTarget.h"
#include "app/render/TextCache.h"
#include "app/runtime/DisplaySettings.h"
#include "app/scenes/GameAudio.h"
#include "app/scenes/GameScenes.h"
#include "app/scenes/OptionsPage.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "l10n/LanguageHandler.h"
#include "tests/native/NativeFixture.h"
#include "tests/support/InterfaceQueries.h"

using namespace engine;
using testsupport::ControlAt;

namespace {

class OptionsPageTest : public NativeTest {
 protected:
  void Open(int width, int height, int language) {
    Screen::SetSize(width, height);
    PlayerPrefs::SetInt(LanguageHandler::kLanguageIndexKey, language);
    Boot([](Scene& s) { GameScenes::BuildMenu(s, GameSceneOptions{}); },
         [](Scene& s, GameObject& hub) {
           GameObject& events = s.CreateObject("EventSystem");
           events.transform().SetParent(&hub.transform());
           events.AddComponent<EventSystem>();
         });
    Step();
    Tap(Centre("OptionsButton"));
  }
  static void Step() { Engine::Frame(kFrame); }
  static void Tap(Vector2 p) {
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, true);
    Step();
    Input::SetMouseButton(0, false);
    Step();
  }
  // An element's box in screen pixels.
  static Rect Box(const GameObject& g) {
    const Canvas* canvas = g.GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const Rect r = RectTransform::FrameOf(g).CanvasRect();
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
  }
  static Vector2 Centre(const std::string& name) {
    GameObject* g = SceneManager::Find(name);
    if (!g) {
      ADD_FAILURE() << "no " << name;
      return {};
    }
    const Rect b = Box(*g);
    return {b.x + b.width / 2, b.y + b.height / 2};
  }
  static bool Shown(const std::string& name) {
    GameObject* g = SceneManager::Find(name);
    return g && g->activeInHierarchy();
  }
  static void Collect(GameObject& g, std::vector<GameObject*>& out) {
    if (!g.activeInHierarchy()) return;
    out.push_back(&g);
    for (int i = 0; i < g.transform().childCount(); ++i) Collect(g.transform().GetChild(i)->gameObject(), out);
  }
};

constexpr float kSlack = 0.5f;
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}
// The tabs, their sections, and the controls a tab shows at the least: the tabs, the close
// button and the section's own.
struct TabCase {
  const char* tab;
  const char* section;
  std::size_t controls;
};
const TabCase kTabs[] = {
    {"OptionsSoundTab", "OptionsSound", 5 + 1 + 6},      // two rows of three
    {"OptionsDisplayTab", "OptionsDisplay", 5 + 1 + 1},  // full screen
    {"OptionsKeyboardTab", "OptionsKeyboard", 5 + 1},     {"OptionsGamepadTab", "OptionsGamepad", 5 + 1},
    {"OptionsLanguageTab", "OptionsLanguage", 5 + 1 + 4},  // a button for each language
};

// An element's box in screen pixels.
Rect PageBox(const GameObject& g) {
  const Canvas* canvas = g.GetComponentInParent<Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const Rect r = RectTransform::FrameOf(g).CanvasRect();
  return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}
void CollectShown(GameObject& g, std::vector<GameObject*>& out) {
  if (!g.activeInHierarchy()) return;
  out.push_back(&g);
  for (int i = 0; i < g.transform().childCount(); ++i) CollectShown(g.transform().GetChild(i)->gameObject(), out);
}
bool Overlap(const Rect& a, const Rect& b) {
  return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
         b.y + kSlack < a.y + a.height;
}

// Every part of the page shown now lies on the screen and in its panel, its texts fit their
// boxes in the game's font, and its controls do not overlap and take the presses at their middle.
void CheckTheShownPartsFit(int width, int height, std::size_t leastControls) {
  GameObject* panel = SceneManager::Find("OptionsPagePanel");
  ASSERT_NE(panel, nullptr);
  const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  const Rect panelBox = PageBox(*panel);
  EXPECT_TRUE(Inside(panelBox, screen));
  std::vector<GameObject*> parts;
  CollectShown(*panel, parts);
  auto surface = SurfaceTarget::Create(width, height);
  ASSERT_TRUE(surface) << surface.error();
  TextCache fonts((*surface)->renderer());
  ASSERT_TRUE(fonts.available()) << "no font to measure with";
  std::vector<GameObject*> controls;
  for (GameObject* g : parts) {
    EXPECT_TRUE(Inside(PageBox(*g), panelBox)) << g->name() << " leaves the panel";
    if (g->GetComponent<Button>()) controls.push_back(g);
    const auto* text = g->GetComponent<UIText>();
    if (!text || text->text().empty()) continue;
    const Canvas* canvas = g->GetComponentInParent<Canvas>();
    const int px = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(text->fontSize) * (canvas ? canvas->scaleFactor() : 1.0f))));
    const auto* line = fonts.Get(text->text(), px, 0, TextAlignment::Left);
    ASSERT_NE(line, nullptr) << g->name();
    EXPECT_LE(line->width, PageBox(*g).width + 1) << g->name() << " \"" << text->text() << "\" does not fit";
  }
  EXPECT_GE(controls.size(), leastControls);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Rect b = PageBox(*controls[i]);
    // A control greyed out (full screen without a window) takes no press at all.
    if (controls[i]->GetComponent<Button>()->IsInteractable()) {
      EXPECT_EQ(ControlAt({b.x + b.width / 2, b.y + b.height / 2}), controls[i]->name());
    }
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(Overlap(b, PageBox(*controls[j]))) << controls[i]->name() << " and " << controls[j]->name();
  }
}

TEST_F(OptionsPageTest, FitsEveryWindowInEveryLanguage) {
  struct Window {
    int width, height;
  };
  for (const Window w : {Window{1280, 720}, Window{800, 600}, Window{540, 960}}) {
    for (int language = 0; language < 4; ++language) {
      SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height) + " language " + std::to_string(language));
      TearDown();
      SetUp();
      Open(w.width, w.height, language);
      ASSERT_TRUE(Shown("OptionsPage"));
      // Every tab, chosen by a press on it as a player would.
      for (const TabCase& tab : kTabs) {
        SCOPED_TRACE(tab.tab);
        Tap(Centre(tab.tab));
        CheckTheShownPartsFit(w.width, w.height, tab.controls);
      }
    }
  }
}

// A section added later to the tab shown stacks under the sound section and the panel grows to
// hold it: nothing overlaps, the close button stays at the bottom.
TEST_F(OptionsPageTest, ALaterSectionStacksUnderTheSoundSectionAndThePanelGrowsToHoldIt) {
  Open(1280, 720, 0);
  GameObject* root = SceneManager::Find("OptionsPage");
  ASSERT_NE(root, nullptr);
  auto* page = root->GetComponent<OptionsPage>();
  const Rect before = Box(*SceneManager::Find("OptionsPagePanel"));
  GameObject& extra = page->AddSection("OptionsExtra", "Options", 2);
  Step();
  const Rect after = Box(*SceneManager::Find("OptionsPagePanel"));
  const Rect sound = Box(*SceneManager::Find("OptionsSound")), added = Box(extra);
  const Rect close = Box(*SceneManager::Find("OptionsCloseButton"));
  EXPECT_GT(after.height, before.height);
  EXPECT_LE(after.height, 720);
  EXPECT_LE(added.y + added.height, sound.y + 0.5f) << "under the sound section";
  EXPECT_GE(added.y, close.y + close.height) << "above the close button";
  EXPECT_TRUE(Inside(added, after));
  EXPECT_TRUE(Inside(close, after));
}

// The mute buttons say what a press does, in the player's language, after every change.
TEST_F(OptionsPageTest, TheMuteButtonsSayWhatAPressDoesInThePlayersLanguage) {
  Open(1280, 720, 1);  // French
  auto label = [](const std::string& button) {
    GameObject* g = SceneManager::Find(button);
    return g ? g->transform().GetChild(0)->gameObject().GetComponent<UIText>()->text() : std::string("<missing>");
  };
  EXPECT_EQ(label("OptionsMusicMute"), "Couper");
  EXPECT_EQ(label("OptionsEffectsMute"), "Couper");
  Tap(Centre("OptionsMusicMute"));
  EXPECT_EQ(label("OptionsMusicMute"), "Rétablir");
  EXPECT_EQ(label("OptionsEffectsMute"), "Couper") << "the other row, refreshed with it";
  Tap(Centre("OptionsMusicMute"));
  EXPECT_EQ(label("OptionsMusicMute"), "Couper");
}

TEST_F(OptionsPageTest, TheSoundSectionStepsAndMutesTheVolumesKeepsThemAndSetsTheAudioEngine) {
  Open(1280, 720, 0);
  ASSERT_TRUE(Shown("OptionsPage"));
  const std::size_t stacked = Stack().pages.size();
  auto text = [](const std::string& name) {
    GameObject* g = SceneManager::Find(name);
    const UIText* t = g ? g->GetComponent<UIText>() : nullptr;
    return t ? t->text() : std::string("<missing>");
  };
  EXPECT_EQ(text("OptionsMusicValueText"), std::to_string(GameAudio::kDefaultMusicVolume));
  EXPECT_EQ(text("OptionsEffectsValueText"), std::to_string(GameAudio::kDefaultEffectsVolume));

  struct Press {
    const char* button;
    const char* key;
    int stored;
    float engineVolume;
  };
  // From 70: down to 60, up twice to 80; effects from 100 cannot go up, and go down to 90.
  const Press presses[] = {
      {"OptionsMusicDown", GameAudio::kMusicVolumeKey, 60, 0.6f},
      {"OptionsMusicUp", GameAudio::kMusicVolumeKey, 70, 0.7f},
      {"OptionsMusicUp", GameAudio::kMusicVolumeKey, 80, 0.8f},
      {"OptionsEffectsUp", GameAudio::kEffectsVolumeKey, 100, 1.0f},
      {"OptionsEffectsDown", GameAudio::kEffectsVolumeKey, 90, 0.9f},
  };
  for (const Press& p : presses) {
    Tap(Centre(p.button));
    EXPECT_EQ(PlayerPrefs::GetInt(p.key, -1), p.stored) << p.button;
    const bool music = std::string(p.key) == GameAudio::kMusicVolumeKey;
    EXPECT_FLOAT_EQ(Audio::volume(music ? AudioVolume::Music : AudioVolume::Effects), p.engineVolume) << p.button;
  }
  for (int i = 0; i < 12; ++i) Tap(Centre("OptionsMusicDown"));
  EXPECT_EQ(PlayerPrefs::GetInt(GameAudio::kMusicVolumeKey, -1), 0) << "no lower than 0";
  EXPECT_EQ(text("OptionsMusicValueText"), "0");

  Tap(Centre("OptionsEffectsMute"));
  EXPECT_EQ(PlayerPrefs::GetInt(GameAudio::kEffectsMutedKey, -1), 1);
  EXPECT_TRUE(Audio::muted(AudioVolume::Effects));
  EXPECT_EQ(text("OptionsEffectsValueText"), "90") << "the volume is kept under the mute";
  GameObject* mute = SceneManager::Find("OptionsEffectsMute");
  ASSERT_NE(mute, nullptr);
  EXPECT_EQ(mute->transform().GetChild(0)->gameObject().GetComponent<UIText>()->text(), "Unmute");
  Tap(Centre("OptionsEffectsMute"));
  EXPECT_FALSE(Audio::muted(AudioVolume::Effects));
  Tap(Centre("OptionsMusicMute"));
  EXPECT_TRUE(Audio::muted(AudioVolume::Music));
  Tap(Centre("OptionsMusicUp"));
  EXPECT_FALSE(Audio::muted(AudioVolume::Music)) << "turning a muted volume up unmutes it";
  EXPECT_EQ(PlayerPrefs::GetInt(GameAudio::kMusicVolumeKey, -1), 10);

  // The page holds one back-stack entry while open; the back key closes it and only it.
  EXPECT_EQ(Stack().pages.size(), stacked);
  PressBack();
  EXPECT_FALSE(Shown("OptionsPage"));
  EXPECT_EQ(Stack().pages.size(), stacked - 1);
  EXPECT_TRUE(Shown("MenuOptions"));
  // Return closes it too, as it presses the other pages' main buttons.
  Tap(Centre("OptionsButton"));
  ASSERT_TRUE(Shown("OptionsPage"));
  Input::PressKey(KeyCode::Return);
  Step();
  EXPECT_FALSE(Shown("OptionsPage"));
  EXPECT_EQ(Stack().pages.size(), stacked - 1);

  // A stored value off the steps lands on them, and what is stored is what the engine hears.
  PlayerPrefs::SetInt(GameAudio::kMusicVolumeKey, 37);
  GameAudio::ApplyPreferences();
  EXPECT_FLOAT_EQ(Audio::volume(AudioVolume::Music), 0.37f);
  Tap(Centre("OptionsButton"));
  Tap(Centre("OptionsMusicUp"));
  EXPECT_EQ(PlayerPrefs::GetInt(GameAudio::kMusicVolumeKey, -1), 40);
  Tap(Centre("OptionsMusicDown"));
  Tap(Centre("OptionsMusicDown"));
  EXPECT_EQ(PlayerPrefs::GetInt(GameAudio::kMusicVolumeKey, -1), 20);
}

// A press on a tab shows its section alone; the panel, the tabs and the close button stay where
// they are from tab to tab, and the page opens on the sound tab again.
TEST_F(OptionsPageTest, EachTabShowsItsSectionAloneAndNothingMovesFromTabToTab) {
  Open(800, 600, 0);
  const Rect panel = Box(*SceneManager::Find("OptionsPagePanel"));
  const Rect close = Box(*SceneManager::Find("OptionsCloseButton"));
  for (const TabCase& tab : kTabs) {
    SCOPED_TRACE(tab.tab);
    const Rect before = Box(*SceneManager::Find(tab.tab));
    Tap(Centre(tab.tab));
    for (const TabCase& other : kTabs) EXPECT_EQ(Shown(other.section), other.section == tab.section) << other.section;
    const Rect after = Box(*SceneManager::Find(tab.tab));
    const Rect now = Box(*SceneManager::Find("OptionsPagePanel"));
    const Rect closeNow = Box(*SceneManager::Find("OptionsCloseButton"));
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(now.y, panel.y);
    EXPECT_FLOAT_EQ(now.height, panel.height);
    EXPECT_FLOAT_EQ(closeNow.y, close.y);
  }
  PressBack();
  ASSERT_FALSE(Shown("OptionsPage"));
  Tap(Centre("OptionsButton"));
  EXPECT_TRUE(Shown("OptionsSound"));
  EXPECT_FALSE(Shown("OptionsLanguage"));
}

// The language section chooses as the language page does: the choice is kept and every text,
// on the page and under it, reads in the new language at once; the highlight follows a choice
// made elsewhere (the menu's drop-down) while the page is open.
TEST_F(OptionsPageTest, TheLanguageSectionChangesEveryTextAtOnceAndKeepsTheChoice) {
  Open(1280, 720, 0);
  Tap(Centre("OptionsLanguageTab"));
  auto text = [](const std::string& name) {
    GameObject* g = SceneManager::Find(name);
    const UIText* t = g ? g->GetComponent<UIText>() : nullptr;
    return t ? t->text() : std::string("<missing>");
  };
  auto chosen = [](int i) {
    GameObject* g = SceneManager::Find("OptionsLanguage_" + std::to_string(i));
    const auto* image = g ? g->GetComponent<UIImage>() : nullptr;
    const auto* other = SceneManager::Find("OptionsLanguage_" + std::to_string((i + 1) % 4))->GetComponent<UIImage>();
    return image && other && !(image->color == other->color);
  };
  struct Choice {
    int index;
    const char* title;       // the page's own title
    const char* tab;         // a tab's label
    const char* menuButton;  // the menu's language button, under the page
    const char* english;     // the first language's name, in the new language
  };
  const Choice choices[] = {
      {2, "Optionen", "Sprache", "Sprache", "Englisch"},
      {3, "Opciones", "Idioma", "Idioma", "Inglés"},
      {1, "Options", "Langue", "Langue", "Anglais"},
      {0, "Options", "Language", "Language", "English"},
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.index);
    Tap(Centre("OptionsLanguage_" + std::to_string(c.index)));
    EXPECT_EQ(LanguageHandler::currentLanguageIndex(), c.index);
    EXPECT_EQ(PlayerPrefs::GetInt(LanguageHandler::kLanguageIndexKey, -1), c.index);
    // Handed to the store's writer at once, not left for the write a second later.
    PlayerPrefs::WaitForWrites();
    EXPECT_FALSE(PlayerPrefs::SavePending());
    EXPECT_EQ(text("OptionsTitleText"), c.title);
    EXPECT_EQ(
        SceneManager::Find("OptionsLanguageTab")->transform().GetChild(0)->gameObject().GetComponent<UIText>()->text(),
        c.tab);
    EXPECT_EQ(text("LanguageButtonText"), c.menuButton);
    EXPECT_EQ(
        SceneManager::Find("OptionsLanguage_0")->transform().GetChild(0)->gameObject().GetComponent<UIText>()->text(),
        c.english);
    EXPECT_TRUE(chosen(c.index));
    EXPECT_TRUE(Shown("OptionsLanguage")) << "the page stays on its tab";
  }
  LanguageHandler::Instance()->SetLanguageIndex(2);
  Step();
  EXPECT_TRUE(chosen(2)) << "a choice made elsewhere moves the highlight";
}

// A display that can change: the window's, as the test holds it.
class FakeDisplay : public DisplaySettings {
 public:
  FakeDisplay() { SetCurrent(this); }
  ~FakeDisplay() override { Withdraw(); }
  void Withdraw() {
    if (Current() == this) SetCurrent(nullptr);
  }
  bool IsFullscreen() const override { return on; }
  void SetFullscreen(bool v) override {
    on = v;
    ++changes;
  }
  bool on = false;
  int changes = 0;
};

// The full-screen choice turns the window full screen and back, says what it is in the
// player's language, follows F11 while the page is open, and without a window is greyed and
// takes no press.
TEST_F(OptionsPageTest, TheFullScreenChoiceSetsTheWindowFollowsItAndIsGreyedWithoutOne) {
  auto label = []() {
    GameObject* g = SceneManager::Find("OptionsFullscreen");
    return g ? g->transform().GetChild(0)->gameObject().GetComponent<UIText>()->text() : std::string("<missing>");
  };
  auto button = []() { return SceneManager::Find("OptionsFullscreen")->GetComponent<Button>(); };
  {
    FakeDisplay display;
    Open(1280, 720, 2);  // German
    Tap(Centre("OptionsDisplayTab"));
    ASSERT_TRUE(Shown("OptionsFullscreen"));
    EXPECT_TRUE(button()->IsInteractable());
    EXPECT_EQ(label(), "Aus");
    Tap(Centre("OptionsFullscreen"));
    EXPECT_TRUE(display.on);
    EXPECT_EQ(label(), "An");
    display.on = false;  // F11 while the page is open
    Step();
    EXPECT_EQ(label(), "Aus");
    Tap(Centre("OptionsFullscreen"));
    EXPECT_TRUE(display.on);
    EXPECT_EQ(display.changes, 2);
    display.Withdraw();  // the window is gone
    Step();
    EXPECT_FALSE(button()->IsInteractable());
  }
  TearDown();
  SetUp();
  Open(1280, 720, 1);  // no window at all, in French
  Tap(Centre("OptionsDisplayTab"));
  ASSERT_TRUE(Shown("OptionsFullscreen"));
  EXPECT_FALSE(button()->IsInteractable());
  EXPECT_EQ(label(), "Désactivé");
  Tap(Centre("OptionsFullscreen"));
  EXPECT_TRUE(Shown("OptionsPage")) << "the press goes nowhere";
}

}  // namespace
