// Every screen of the game in every language of the shipped texts: each text a player can read
// is bound to the language texts through an observer (numbers, signs and names excepted) and
// reads in the chosen language; a text left in English, or one the texts do not have, fails.
// Set in the game's font, each text fits its box in every language.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/render/SurfaceTarget.h"
#include "app/render/TextCache.h"
#include "app/runtime/AppOptions.h"
#include "app/scenes/GameScenes.h"
#include "app/scenes/HudView.h"
#include "app/scenes/LevelPages.h"
#include "app/scenes/LocalizedText.h"
#include "app/scenes/SocialContent.h"
#include "app/scenes/StoreContent.h"
#include "app/scenes/TouchPads.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "game/GameManager.h"
#include "l10n/LanguageHandler.h"
#include "l10n/Observer.h"
#include "l10n/TextReader.h"
#include "l10n/UITextValueObserver.h"
#include "store/SubscriptionHandler.h"
#include "tests/app/ScreenScenes.h"
#include "tests/native/NativeFixture.h"

using namespace engine;
using screentest::BuildLevel;
using screentest::BuildMenu;
using screentest::ShowHidden;

namespace {

struct Screen_ {
  const char* name;
  std::function<void(Scene&)> build;
  std::function<void()> open;  // shows the screen's pages, all at once
};

const Screen_ kScreens[] = {
    {"menu", BuildMenu, [] {}},
    {"menu_pages", BuildMenu,
     [] {
       ShowHidden("LanguagePage");
       ShowHidden("ExitPage");
       ShowHidden("OptionsPage");
       ShowHidden("VIPActiveBadge");
       if (SubscriptionHandler::Instance) SubscriptionHandler::Instance->ShowSubscriptionPage();
     }},
    {"level", BuildLevel, [] {}},
    {"level_pages", BuildLevel,
     [] {
       GameManager::instance->ShowLevelComplete();
       GameManager::instance->ShowLevelFailPage();
       Engine::RunFrames(60, 0.02f);
       ShowHidden("NoThanks");
       ShowHidden("HudResult");
       ShowHidden("RatePopUp");
       for (const char* answer : {"RateButton", "ThankYouButton", "LaterButton"}) ShowHidden(answer);
       GameManager::instance->ShowPausePaeg();
       ShowHidden("OptionsPage");
     }},
    {"login", [](Scene& s) { SocialContent::BuildLoginScene(s, AppOptions{}); }, [] {}},
    {"friends", SocialContent::BuildFriendsScene, [] {}},
    {"sample_menu", SocialContent::BuildSampleMenu, [] {}},
    {"sample_game", SocialContent::BuildSampleGame,
     [] {
       for (const char* page : {"GameCompleted_UI", "GameFailed_UI", "pausePage_UI"}) ShowHidden(page);
     }},
};

// Names, and the pause control's sign, read the same in every language.
const std::set<std::string> kNames = {"DEADLANE", "DEADLANE VIP", "II"};
// Words that are the same in a language as in English, as that language writes them.
const std::set<std::pair<std::string, std::string>> kSameWord = {
    {"VIP", "FRENCH"},   {"VIP", "GERMAN"},           {"VIP", "SPANISH"}, {"Pause", "FRENCH"},   {"Pause", "GERMAN"},
    {"Level", "GERMAN"}, {"Distance (km)", "FRENCH"}, {"No", "SPANISH"},  {"Options", "FRENCH"},
};

// The observer that keeps the text in the language: on the text's object or one above it (a
// drop-down's caption is kept by the drop-down's).
const Observer* ObserverOf(const GameObject& g) {
  for (const Transform* t = &g.transform(); t; t = t->parent()) {
    if (const auto* o = t->gameObject().GetComponent<Observer>()) return o;
  }
  return nullptr;
}

class ScreenLanguagesTest : public NativeTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(ScreenLanguagesTest, EveryTextReadsInTheChosenLanguage) {
  const Screen_& screen = kScreens[std::get<0>(GetParam())];
  const int language = std::get<1>(GetParam());
  engine::Screen::SetSize(1280, 720);
  PlayerPrefs::SetInt(LanguageHandler::kLanguageIndexKey, language);
  Boot(screen.build, [](Scene& s, GameObject& hub) {
    GameObject& events = s.CreateObject("EventSystem");
    events.transform().SetParent(&hub.transform());
    events.AddComponent<EventSystem>();
  });
  const auto* reader = Localization::TextReader::Instance;
  ASSERT_NE(reader, nullptr);
  ASSERT_LT(static_cast<std::size_t>(language), reader->allLanguages.size());
  const auto& english = reader->allLanguages[0];
  const auto& current = reader->allLanguages[static_cast<std::size_t>(language)];
  Engine::Frame(kFrame);
  screen.open();
  Engine::RunFrames(5, kFrame);

  // Every text of the current language, to its key.
  std::map<std::string, std::string> keyOf;
  for (const auto& [key, text] : current.keyValuePair) keyOf.emplace(text, key);

  auto surface = SurfaceTarget::Create(1280, 720);
  ASSERT_TRUE(surface) << surface.error();
  TextCache fonts((*surface)->renderer());
  ASSERT_TRUE(fonts.available()) << "no font to measure with";

  int checked = 0;
  for (auto& object : SceneManager::GetActiveScene().objects()) {
    const auto* text = object->GetComponent<UIText>();
    if (!text || !object->activeInHierarchy() || !text->enabled() || text->color.a <= 0.002f) continue;
    std::string shown = text->text();
    if (!shown.empty()) {
      // As the renderer sets it: the canvas's scale and the element's own.
      const Canvas* canvas = object->GetComponentInParent<Canvas>();
      const auto placement = RectTransform::FrameOf(*object);
      const float scale = canvas ? canvas->scaleFactor() : 1.0f;
      const Rect box = placement.CanvasRect();
      const int px =
          std::max(1, static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale * placement.scale.y)));
      const auto* line = fonts.Get(shown, px, 0, TextAlignment::Left);
      const float width = box.width * scale, height = box.height * scale;
      bool fits = line && line->width <= width + 1;
      if (!fits && line && text->wrap) {
        const auto* block = fonts.Get(shown, px, static_cast<int>(width), TextAlignment::Left);
        fits = block && block->width <= width + 1 && block->height <= height + 1;
      }
      EXPECT_TRUE(fits) << screen.name << " in " << current.name << ": " << object->name() << " \"" << shown
                        << "\" does not fit its " << width << " x " << height << " box";
    }
    if (!LocalizedText::IsWords(shown) || kNames.count(shown)) continue;
    ++checked;
    const std::string where =
        std::string(screen.name) + " in " + current.name + ": " + object->name() + " \"" + shown + "\"";
    const Observer* observer = ObserverOf(*object);
    EXPECT_NE(observer, nullptr) << where << " is bound to no language text";
    // A caption with a number: the caption is the language's, the number the game's.
    if (const auto* value = object->GetComponent<UITextValueObserver>(); value && !value->value().empty()) {
      const std::string tail = value->separator + value->value();
      if (shown.size() >= tail.size() && shown.compare(shown.size() - tail.size(), tail.size(), tail) == 0) {
        shown.resize(shown.size() - tail.size());
      }
    }
    const auto found = keyOf.find(shown);
    if (found == keyOf.end()) {
      ADD_FAILURE() << where << " is no text of this language";
      continue;
    }
    const std::string& key = found->second;
    if (language != 0 && english.ValueOfKey(key) == shown) {
      EXPECT_TRUE(kSameWord.count({key, current.name})) << where << " is left in English";
    }
  }
  EXPECT_GT(checked, 0) << "the screen's texts were found";
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  return std::string(kScreens[std::get<0>(info.param)].name) + "_language" + std::to_string(std::get<1>(info.param));
}

// The four language columns of the shipped texts.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenLanguagesTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kScreens))),
                                            ::testing::Range(0, 4)),
                         CaseName);

}  // namespace
