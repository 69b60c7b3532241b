// Every screen of the game in every language of the shipped texts and in three window shapes
// (1280x720, 800x600 and 540x960 portrait): each text a player can read is bound to the
// language texts through an observer (numbers, signs and names excepted) and reads in the chosen
// language; a text left in English, or one the texts do not have, fails. Drawn as the renderer
// draws the frame (the frame report's rectangles and draw order) and set in the game's font,
// each text fits its box, stays on the screen and inside its mask, keeps a margin from the edges
// of the button or panel it sits on, and is not cut by anything drawn over part of it; in
// portrait every text is at least 14 px and every close control at least 44 px a side.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/render/FrameRenderer.h"
#include "app/render/SurfaceTarget.h"
#include "app/render/TextCache.h"
#include "app/runtime/AppOptions.h"
#include "app/scenes/GameScenes.h"
#include "app/scenes/HudView.h"
#include "app/scenes/InterfaceParts.h"
#include "app/scenes/LevelPages.h"
#include "app/scenes/LocalizedText.h"
#include "app/scenes/OptionsPage.h"
#include "app/scenes/SocialContent.h"
#include "app/scenes/StoreContent.h"
#include "app/scenes/TouchPads.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIIcon.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/GameManager.h"
#include "l10n/LanguageHandler.h"
#include "l10n/Observer.h"
#include "l10n/TextReader.h"
#include "l10n/UITextValueObserver.h"
#include "store/SubscriptionHandler.h"
#include "tests/app/ScreenScenes.h"
#include "tests/app/TextFit.h"
#include "tests/native/NativeFixture.h"

using namespace engine;
using screentest::BuildLevel;
using screentest::BuildMenu;
using screentest::ShowHidden;
using screentest::TextsThatDoNotFit;

namespace {

// The options page open on one of its tabs.
void ShowOptionsTab(OptionsPage::Tab tab) {
  ShowHidden("OptionsPage");
  if (GameObject* page = SceneManager::Find("OptionsPage")) {
    if (auto* options = page->GetComponent<OptionsPage>()) options->ShowTab(tab);
  }
}

struct Screen_ {
  const char* name;
  std::function<void(Scene&)> build;
  std::function<void()> open;  // shows the screen's pages, all at once
};

const Screen_ kScreens[] = {
    {"menu", BuildMenu, [] {}},
    {"menu_house_ads", BuildMenu,
     [] {
       // The frame as it is once its video is ready to play, without the handler that keeps it
       // hidden, at no size, until then.
       for (auto& object : SceneManager::GetActiveScene().objects()) {
         if (object->transform().parent()) continue;
         if (GameObject* handler = screentest::Under(*object, "GifAdShowingHandler")) handler->SetActive(false);
         if (GameObject* frame = screentest::Under(*object, "GifAdFrame")) {
           frame->SetActive(true);
           frame->transform().SetLocalScale({1, 1, 1});
         }
       }
       ShowHidden("SliderMenuAdIcon");
     }},
    {"language_page", BuildMenu, [] { ShowHidden("LanguagePage"); }},
    {"exit_page", BuildMenu, [] { ShowHidden("ExitPage"); }},
    {"vip_badge", BuildMenu, [] { ShowHidden("VIPActiveBadge"); }},
    {"options_page", BuildMenu, [] { ShowHidden("OptionsPage"); }},
    {"options_page_display", BuildMenu, [] { ShowOptionsTab(OptionsPage::Tab::Display); }},
    {"options_page_keyboard", BuildMenu, [] { ShowOptionsTab(OptionsPage::Tab::Keyboard); }},
    {"options_page_gamepad", BuildMenu, [] { ShowOptionsTab(OptionsPage::Tab::Gamepad); }},
    {"options_page_language", BuildMenu, [] { ShowOptionsTab(OptionsPage::Tab::Language); }},
    {"subscription_page", BuildMenu,
     [] {
       if (SubscriptionHandler::Instance) SubscriptionHandler::Instance->ShowSubscriptionPage();
     }},
    {"level", BuildLevel, [] {}},
    {"level_complete", BuildLevel,
     [] {
       GameManager::instance->ShowLevelComplete();
       Engine::RunFrames(60, 0.02f);
     }},
    {"level_failed", BuildLevel,
     [] {
       GameManager::instance->ShowLevelFailPage();
       Engine::RunFrames(60, 0.02f);
       ShowHidden("NoThanks");
     }},
    {"level_result", BuildLevel, [] { ShowHidden("HudResult"); }},
    {"rate_popup", BuildLevel,
     [] {
       ShowHidden("RatePopUp");
       for (const char* answer : {"RateButton", "ThankYouButton", "LaterButton"}) ShowHidden(answer);
     }},
    {"pause_page", BuildLevel, [] { GameManager::instance->ShowPausePaeg(); }},
    {"pause_options_page", BuildLevel,
     [] {
       GameManager::instance->ShowPausePaeg();
       ShowHidden("OptionsPage");
     }},
    {"login", [](Scene& s) { SocialContent::BuildLoginScene(s, AppOptions{}); }, [] {}},
    {"friends", SocialContent::BuildFriendsScene, [] {}},
    {"sample_menu", SocialContent::BuildSampleMenu, [] {}},
    {"sample_game", SocialContent::BuildSampleGame, [] {}},
    {"sample_completed", SocialContent::BuildSampleGame, [] { ShowHidden("GameCompleted_UI"); }},
    {"sample_failed", SocialContent::BuildSampleGame, [] { ShowHidden("GameFailed_UI"); }},
    {"sample_pause", SocialContent::BuildSampleGame, [] { ShowHidden("pausePage_UI"); }},
};

struct WindowSize {
  int width, height;
};
const WindowSize kSizes[] = {{1280, 720}, {800, 600}, {540, 960}};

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

class ScreenLanguagesTest : public NativeTest, public ::testing::WithParamInterface<std::tuple<int, int, int>> {};

TEST_P(ScreenLanguagesTest, EveryTextReadsInTheChosenLanguage) {
  const Screen_& screen = kScreens[std::get<0>(GetParam())];
  const int language = std::get<1>(GetParam());
  const WindowSize size = kSizes[std::get<2>(GetParam())];
  engine::Screen::SetSize(size.width, size.height);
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

  const std::string shape = std::to_string(size.width) + "x" + std::to_string(size.height);
  // A portrait phone's screen is read from closer up, but it is small: its texts and close
  // controls are kept big enough to read and to hit.
  const bool portrait = size.height > size.width;
  for (const std::string& fault : TextsThatDoNotFit(size.width, size.height, portrait ? 14 : 0))
    ADD_FAILURE() << screen.name << " in " << current.name << " at " << shape << ": " << fault;
  if (portrait) {
    for (auto& object : SceneManager::GetActiveScene().objects()) {
      const auto* button = object->GetComponent<Button>();
      if (!button || !object->activeInHierarchy() || object->name().find("Close") == std::string::npos) continue;
      const Canvas* canvas = object->GetComponentInParent<Canvas>();
      const Rect r = RectTransform::FrameOf(*object).CanvasRect();
      const float scale = canvas ? canvas->scaleFactor() : 1.0f;
      EXPECT_GE(std::min(r.width, r.height) * scale, 44.0f)
          << screen.name << " at " << shape << ": " << object->name() << " is too small to hit";
    }
  }

  int checked = 0;
  for (auto& object : SceneManager::GetActiveScene().objects()) {
    const auto* text = object->GetComponent<UIText>();
    if (!text || !object->activeInHierarchy() || !text->enabled() || text->color.a <= 0.002f) continue;
    std::string shown = text->text();
    // Words a line holds together (the menu's keys, item by item) are joined by no-break
    // spaces; read, they are the language's text.
    for (std::size_t at; (at = shown.find("\u00a0")) != std::string::npos;) shown.replace(at, 2, " ");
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

// The fit check itself: words that run under an icon on their own control fail, the same words
// beside it, or under an icon of another element, pass.
class TextFitTest : public NativeTest {};

TEST_F(TextFitTest, WordsUnderAnIconOfTheirOwnControlDoNotFit) {
  const struct {
    const char* name;
    bool besideIcon;   // the label moved right of the icon, as ButtonIcon sets it
    bool iconOnPanel;  // the icon is the panel's, beside the button
    bool fails;
  } cases[] = {
      {"under the icon", false, false, true},
      {"beside the icon", true, false, false},
      {"another element's icon", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Screen::SetSize(1280, 720);
    Boot([&c](Scene& s) {
      GameObject& root = ScaledCanvas(s, "FitCanvas");
      GameObject& panel = engine::CenteredChild(root, "FitPanel", {0.5f, 0.5f}, {0, 0}, {600, 300});
      panel.AddComponent<UIImage>().color = Color(0.1f, 0.1f, 0.12f, 1);
      Button& button =
          LabelledButton(panel, "FitButton", {0.5f, 0.5f}, {0, 0}, {180, 64}, Color(0.25f, 0.4f, 0.75f, 1), "", 18);
      // The longest translation of "NO ADS", set as it is (bound to no language text).
      button.gameObject().GetComponentInChildren<UIText>()->SetText("OHNE WERBUNG");
      if (c.iconOnPanel) {
        // Over the button's left end, but drawn for the panel: not the words' own control.
        Icon(panel, "PanelIcon", engine::UIIcon::Shape::NoAds, {0.5f, 0.5f}, {-64, 0}, 30, Color::white());
      } else if (c.besideIcon) {
        ButtonIcon(button.gameObject(), engine::UIIcon::Shape::NoAds, 22);
        button.gameObject().GetComponentInChildren<UIText>()->fontSize = 14;
      } else {
        Icon(button.gameObject(), "FitButtonIcon", engine::UIIcon::Shape::NoAds, {0, 0.5f}, {24, 0}, 30,
             Color::white());
      }
    });
    Engine::RunFrames(3, kFrame);
    bool underIcon = false;
    for (const std::string& fault : TextsThatDoNotFit(1280, 720, 0)) {
      if (fault.find("runs under the icon") != std::string::npos) underIcon = true;
    }
    EXPECT_EQ(underIcon, c.fails);
    TearDown();
    SetUp();
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int, int>>& info) {
  const WindowSize size = kSizes[std::get<2>(info.param)];
  return std::string(kScreens[std::get<0>(info.param)].name) + "_language" + std::to_string(std::get<1>(info.param)) +
         "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The four language columns of the shipped texts, in each window shape.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenLanguagesTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kScreens))),
                                            ::testing::Range(0, 4),
                                            ::testing::Range(0, static_cast<int>(std::size(kSizes)))),
                         CaseName);

}  // namespace
