// Where presses land on the menu's language and exit pages as the scene content builds them,
// and what those presses and the back key do: the language buttons choose the language and
// move the highlight, the drop-down steps through the languages, the exit page quits, opens
// the promoted game's store page or closes. Pixel-free: hits come from the engine's raycaster.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/scenes/GameScenes.h"
#include "app/scenes/MenuOptionPages.h"
#include "app/scenes/OptionsPage.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIText.h"
#include "l10n/Language.h"
#include "l10n/LanguageSelection.h"
#include "l10n/TextReader.h"
#include "tests/native/NativeFixture.h"
#include "tests/support/InterfaceQueries.h"
#include "tests/support/UiElement.h"

using namespace engine;
using testsupport::ControlAt;

namespace {

class MenuOptionPagesTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    Screen::SetSize(1280, 720);
    Boot([](Scene& s) { GameScenes::BuildMenu(s, GameSceneOptions{}); },
         [](Scene& s, GameObject& hub) {
           // Under the hub, so it survives the load of the menu as the game's does.
           GameObject& events = s.CreateObject("EventSystem");
           events.transform().SetParent(&hub.transform());
           events.AddComponent<EventSystem>();
         });
    Step();
  }

  static void Step() { Engine::Frame(kFrame); }
  static void Tap(Vector2 p) { ui_test::Tap(p, Step); }
  static bool Shown(const std::string& name) {
    GameObject* g = SceneManager::Find(name);
    return g && g->activeInHierarchy();
  }
  static std::string TextOf(const std::string& name) {
    GameObject* g = SceneManager::Find(name);
    const UIText* t = g ? g->GetComponent<UIText>() : nullptr;
    return t ? t->text() : "<missing>";
  }
  // Which language button shows the highlight picture ("" when none or several do).
  static std::string Highlighted() {
    GameObject* page = SceneManager::Find("LanguagePage");
    const auto* selection = page ? page->GetComponent<LanguageSelection>() : nullptr;
    if (!selection) return "<no page>";
    std::string found;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
      GameObject* button = SceneManager::Find("Language_" + std::to_string(i));
      if (button && button->GetComponent<UIImage>()->sprite() == selection->hilighttx) {
        found = button->name();
        ++count;
      }
    }
    return count == 1 ? found : "";
  }
};

// 1280 × 720, so canvas units are pixels (y up). The menu's buttons are 260 × 64, 150 below
// the middle and 150 either side of it; the drop-down 240 × 52, 20 in from the lower-left.
constexpr Vector2 kLanguageButton{640 - 150, 360 - 150};
constexpr Vector2 kExitButton{640 + 150, 360 - 150};
constexpr Vector2 kDropdown{20 + 120, 20 + 26};
// The language page's panel is 484 high for four languages; the rows are 56 high, 66 apart,
// from 100 under its top; the close button 24 above its bottom.
constexpr float kPanelTop = 360 + 242;
Vector2 LanguageRow(int i) { return {640, kPanelTop - 100 - 28 - 66.0f * static_cast<float>(i)}; }
constexpr Vector2 kLanguageClose{640, 360 - 242 + 24 + 32};
// The exit page's panel is 720 × 480; its picture 560 × 240, 20 above the middle; Yes and No
// 240 × 64, 28 above its bottom, 150 either side.
constexpr Vector2 kExitPicture{640, 380};
constexpr Vector2 kExitYes{640 - 150, 360 - 240 + 28 + 32};
constexpr Vector2 kExitNo{640 + 150, 360 - 240 + 28 + 32};

TEST_F(MenuOptionPagesTest, TheMenuOffersItsButtonsAndEachPageTakesThePressesOverIt) {
  struct Case {
    const char* state;
    Vector2 point;
    const char* control;
  };
  const Case cases[] = {
      {"menu", kLanguageButton, "LanguageButton"},
      {"menu", kExitButton, "ExitButton"},
      {"menu", kDropdown, "LanguageDropdown"},
      {"menu", {640, 320}, "PlayButton"},
      {"menu", {640, 250}, ""},  // between Play and the row below it
      {"language", LanguageRow(0), "Language_0"},
      {"language", LanguageRow(3), "Language_3"},
      {"language", kLanguageClose, "LanguageCloseButton"},
      {"language", kDropdown, ""},  // the page's backdrop covers the menu
      {"language", {640, 320}, "Language_2"},
      {"exit", kExitPicture, "ExitPicture"},
      {"exit", {640, 380 - 120 + 10}, "ExitPicture"},  // its label lets presses through to it
      {"exit", kExitYes, "ExitYesButton"},
      {"exit", kExitNo, "ExitNoButton"},
      {"exit", kDropdown, ""},
  };
  GameObject* options = SceneManager::Find("MenuOptions");
  ASSERT_NE(options, nullptr);
  auto* pages = options->GetComponent<MenuOptionPages>();
  for (const char* state : {"menu", "language", "exit"}) {
    pages->languagePage()->SetActive(std::string(state) == "language");
    pages->exitPage()->SetActive(std::string(state) == "exit");
    Step();
    for (const Case& c : cases) {
      if (std::string(c.state) != state) continue;
      EXPECT_EQ(ControlAt(c.point), c.control) << state << " at " << c.point.x << "," << c.point.y;
    }
  }
}

TEST_F(MenuOptionPagesTest, EachPageFadesInEveryTimeItOpensAndTakesPressesFromItsFirstFrame) {
  auto* pages = SceneManager::Find("MenuOptions")->GetComponent<MenuOptionPages>();
  const struct {
    const char* name;
    Vector2 press;
    const char* control;
  } cases[] = {{"LanguagePage", LanguageRow(1), "Language_1"}, {"ExitPage", kExitNo, "ExitNoButton"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* page = std::string(c.name) == "LanguagePage" ? pages->languagePage() : pages->exitPage();
    ASSERT_NE(page, nullptr);
    for (int opening = 0; opening < 2; ++opening) {
      if (std::string(c.name) == "LanguagePage") {
        pages->ShowLanguagePage();
      } else {
        pages->ShowExitPage();
      }
      Step();
      const float first = CanvasGroup::EffectiveAlpha(*page);
      EXPECT_GT(first, 0.05f) << "seen from its first frame";
      EXPECT_LT(first, 0.9f) << "fading in, opening " << opening;
      EXPECT_EQ(ControlAt(c.press), c.control) << "where it stays";
      float last = first;
      for (int i = 0; i < 30; ++i) {
        Step();
        const float now = CanvasGroup::EffectiveAlpha(*page);
        EXPECT_GE(now, last);
        last = now;
      }
      EXPECT_FLOAT_EQ(last, 1.0f) << "whole within half a second";
      page->SetActive(false);
      Step();
    }
  }
}

TEST_F(MenuOptionPagesTest, TheLanguagePageChoosesTheLanguageMovesTheHighlightAndClosesOnTheBackKey) {
  const std::size_t before = Stack().pages.size();
  EXPECT_EQ(TextOf("LanguageButtonText"), "Language");
  Tap(kLanguageButton);
  ASSERT_TRUE(Shown("LanguagePage"));
  EXPECT_EQ(Stack().pages.size(), before + 1);
  EXPECT_EQ(TextOf("Language_1_Text"), "French");
  EXPECT_EQ(Highlighted(), "Language_0");

  Tap(LanguageRow(1));
  EXPECT_EQ(PlayerPrefs::GetInt("LanguageIndex", -1), 1);
  EXPECT_EQ(Highlighted(), "Language_1");
  EXPECT_EQ(TextOf("LanguageButtonText"), "Langue") << "the menu's labels follow the language";
  EXPECT_EQ(TextOf("LanguageCloseText"), "Fermer");
  EXPECT_EQ(TextOf("Language_2_Text"), "Allemand") << "the language names are in the chosen language";
  Step();
  EXPECT_EQ(SceneManager::Find("LanguageDropdown")->GetComponent<Dropdown>()->shownText(), "Français")
      << "the drop-down follows the page's choice";

  PressBack();
  EXPECT_FALSE(Shown("LanguagePage"));
  EXPECT_EQ(Stack().pages.size(), before);
  EXPECT_TRUE(Shown("MenuOptions")) << "the back key closed the page, not the menu";

  Tap(kLanguageButton);
  Tap(kLanguageClose);
  EXPECT_FALSE(Shown("LanguagePage"));
  EXPECT_EQ(Stack().pages.size(), before);
}

// The list opens above the drop-down (there is no room below it): four rows 52 high from its
// top edge at 72 up.
Vector2 DropdownRow(int i) { return {140, 72 + 4 * 52 - 26 - 52.0f * static_cast<float>(i)}; }

TEST_F(MenuOptionPagesTest, TheDropdownListChoosesALanguageAndClosesOnAPressElsewhere) {
  auto open = [] { return SceneManager::Find("LanguageDropdown_List") != nullptr; };
  Tap(kDropdown);
  ASSERT_TRUE(open());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ControlAt(DropdownRow(i)), "LanguageDropdown_Option_" + std::to_string(i));
  EXPECT_EQ(ControlAt(kExitButton), "LanguageDropdown_List") << "the open list keeps presses from the menu";
  Tap(DropdownRow(3));
  EXPECT_FALSE(open());
  EXPECT_EQ(PlayerPrefs::GetInt("LanguageIndex", -1), 3);
  EXPECT_EQ(SceneManager::Find("LanguageDropdown")->GetComponent<Dropdown>()->shownText(), "Español");
  EXPECT_EQ(TextOf("ExitButtonText"), "Salir");
  // Named in Spanish, the list still chooses by its rows.
  Tap(kDropdown);
  Tap(DropdownRow(1));
  EXPECT_EQ(PlayerPrefs::GetInt("LanguageIndex", -1), 1);
  EXPECT_EQ(SceneManager::Find("LanguageDropdown")->GetComponent<Dropdown>()->shownText(), "Français");
  Tap(kDropdown);
  Tap(DropdownRow(3));
  EXPECT_EQ(PlayerPrefs::GetInt("LanguageIndex", -1), 3);

  Tap(kDropdown);
  ASSERT_TRUE(open());
  Tap(kExitButton);
  EXPECT_FALSE(open());
  EXPECT_FALSE(Shown("ExitPage")) << "the press that closed the list pressed nothing else";
  EXPECT_EQ(PlayerPrefs::GetInt("LanguageIndex", -1), 3);
  Tap(kDropdown);
  Tap(kDropdown);
  EXPECT_FALSE(open()) << "a second press on the drop-down closes its list";

  // A scene change with the list open takes both away.
  Tap(kDropdown);
  ASSERT_TRUE(open());
  SceneManager::LoadSceneNow(2);
  Step();
  EXPECT_FALSE(open());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "BaseScene");
}

TEST_F(MenuOptionPagesTest, TheExitPageOpensTheStoreQuitsOrClosesAndTheBackKeyClosesIt) {
  Config().ExitGame.gamePackage = "com.vantor.other";
  const std::size_t before = Stack().pages.size();
  Tap(kExitButton);
  ASSERT_TRUE(Shown("ExitPage"));
  EXPECT_EQ(TextOf("ExitQuestionText"), "Do you want to exit");
  EXPECT_EQ(Stack().pages.size(), before + 1);

  Tap(kExitPicture);
  ASSERT_FALSE(Application::OpenedURLs().empty());
  EXPECT_EQ(Application::OpenedURLs().back(), "market://details?id=com.vantor.other");
  EXPECT_TRUE(Shown("ExitPage"));

  Tap(kExitNo);
  EXPECT_FALSE(Shown("ExitPage"));
  EXPECT_EQ(Stack().pages.size(), before);

  Tap(kExitButton);
  PressBack();
  EXPECT_FALSE(Shown("ExitPage"));
  EXPECT_EQ(Stack().pages.size(), before);
  EXPECT_FALSE(Application::quitRequested());

  Tap(kExitButton);
  Tap(kExitYes);
  EXPECT_TRUE(Application::quitRequested());
}

TEST(MenuOptionPagesLabels, EveryLabelIsInTheShippedTextsInEveryLanguage) {
  std::ifstream in(std::string(DEADLANE_SOURCE_DIR) + "/assets/MultiLanguageData.txt");
  ASSERT_TRUE(in) << "the shipped texts";
  std::string header;
  std::getline(in, header);
  const auto columns = static_cast<std::size_t>(std::count(header.begin(), header.end(), '\t')) + 1;
  std::map<std::string, std::size_t> filled;  // key -> non-empty columns
  for (std::string line; std::getline(in, line);) {
    std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::size_t n = 1;
    for (std::size_t from = tab + 1; from <= line.size();) {
      std::size_t next = line.find('\t', from);
      if (next == std::string::npos) next = line.size();
      n += next > from ? 1 : 0;
      from = next + 1;
    }
    filled[line.substr(0, tab)] = n;
  }
  std::vector<std::string_view> keys(MenuOptionPages::kLabels.begin(), MenuOptionPages::kLabels.end());
  keys.insert(keys.end(), OptionsPage::kLabels.begin(), OptionsPage::kLabels.end());
  for (std::string_view key : keys) {
    auto it = filled.find(std::string(key));
    ASSERT_NE(it, filled.end()) << key;
    EXPECT_EQ(it->second, columns) << key << " lacks a language";
  }
}

}  // namespace

namespace {

class LanguagePageTest : public EngineTest {};

// However many languages the texts hold, the page shows one button for each, in column
// order, all on the screen.
TEST_F(LanguagePageTest, EveryLanguageGetsAButtonOnTheScreen) {
  Screen::SetSize(1280, 720);
  for (int languages : {1, 4, 12}) {
    Engine::Reset();
    Screen::SetSize(1280, 720);
    auto& reader = SceneManager::CreateObject("Texts").AddComponent<Localization::TextReader>("none");
    std::string header = "KEYS", row = "Yes";
    for (int i = 0; i < languages; ++i) {
      header += "\tLANG" + std::to_string(i);
      row += "\tyes" + std::to_string(i);
    }
    reader.LoadFromText(header + "\n" + row + "\n");
    GameObject& canvas = SceneManager::CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    LanguageSelection& page = MenuOptionPages::BuildLanguagePage(canvas);
    page.gameObject().SetActive(true);
    Engine::Frame(1.0f / 60);
    GameObject* board = page.Board.Get();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->transform().childCount(), languages);
    float previousTop = 1e9f;
    for (int i = 0; i < languages; ++i) {
      GameObject& button = board->transform().GetChild(i)->gameObject();
      const Rect r = RectTransform::FrameOf(button).CanvasRect();
      EXPECT_GE(r.yMin(), 0) << languages << " languages, button " << i;
      EXPECT_LE(r.yMax(), 720) << languages << " languages, button " << i;
      EXPECT_LE(r.yMax(), previousTop) << "below the one before";
      previousTop = r.yMin();
      EXPECT_EQ(button.GetComponentInChildren<UIText>()->text(), "Lang" + std::to_string(i));
    }
    EXPECT_EQ(
        UIRaycaster::Raycast(
            RectTransform::FrameOf(board->transform().GetChild(languages - 1)->gameObject()).CanvasRect().center())
            ->gameObject()
            .name(),
        "Language_" + std::to_string(languages - 1));
  }
}

}  // namespace
