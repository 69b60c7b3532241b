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
bool Overlap(const Rect& a, const Rect& b) {
  return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
         b.y + kSlack < a.y + a.height;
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
      GameObject* panel = SceneManager::Find("OptionsPagePanel");
      ASSERT_NE(panel, nullptr);
      const Rect screen{0, 0, static_cast<float>(w.width), static_cast<float>(w.height)};
      const Rect panelBox = Box(*panel);
      EXPECT_TRUE(Inside(panelBox, screen));
      std::vector<GameObject*> parts;
      Collect(*panel, parts);
      auto surface = SurfaceTarget::Create(w.width, w.height);
      ASSERT_TRUE(surface) << surface.error();
      TextCache fonts((*surface)->renderer());
      ASSERT_TRUE(fonts.available()) << "no font to measure with";
      std::vector<GameObject*> controls;
      for (GameObject* g : parts) {
        EXPECT_TRUE(Inside(Box(*g), panelBox)) << g->name() << " leaves the panel";
        if (g->GetComponent<Button>()) controls.push_back(g);
        const auto* text = g->GetComponent<UIText>();
        if (!text || text->text().empty()) continue;
        const Canvas* canvas = g->GetComponentInParent<Canvas>();
        const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(text->fontSize) *
                                                                (canvas ? canvas->scaleFactor() : 1.0f))));
        const auto* line = fonts.Get(text->text(), px, 0, TextAlignment::Left);
        ASSERT_NE(line, nullptr) << g->name();
        EXPECT_LE(line->width, Box(*g).width + 1) << g->name() << " \"" << text->text() << "\" does not fit";
      }
      EXPECT_GE(controls.size(), 7u) << "two rows of three controls and the close button";
      for (std::size_t i = 0; i < controls.size(); ++i) {
        const Rect b = Box(*controls[i]);
        EXPECT_EQ(ControlAt({b.x + b.width / 2, b.y + b.height / 2}), controls[i]->name());
        for (std::size_t j = i + 1; j < controls.size(); ++j)
          EXPECT_FALSE(Overlap(b, Box(*controls[j]))) << controls[i]->name() << " and " << controls[j]->name();
      }
    }
  }
}

// A section added later (as display or controls settings will be) stacks under the sound
// section and the panel grows to hold it: nothing overlaps, the close button stays at the bottom.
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

}  // namespace
