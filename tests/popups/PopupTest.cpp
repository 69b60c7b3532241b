/*
 * Clicks through the star rating panel and checks when the panel and the native rate and share
 * dialogs are offered. BootWithPanel builds the panel hidden in the booted scene and keeps
 * pointers to it and its star buttons; OpenPanel shows it and runs a frame, after which clicks
 * reach the stars. The tests then change the shared config, click or call the handlers, and read
 * back object visibility, log lines, opened addresses and the plugin's dialog history. The rated
 * state ties the later steps together: thanking on the panel sets it, and rate offers by level
 * stop from then on.
 */
#include <gtest/gtest.h>

#include "engine/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "popups/OnClickRate.h"
#include "popups/RatePopHandler.h"
#include "popups/RatePopUp_Vantor.h"
#include "tests/native/NativeFixture.h"

using namespace engine;

namespace {

class PopupTest : public NativeTest {
 protected:
  // The star panel in the menu: five stars named by position, each with its filled picture,
  // and the rate, thank-you and later buttons.
  void BootWithPanel(std::vector<std::string> starNames = {"0", "1", "2", "3", "4"}) {
    // The names are captured by value, so the build function owns its copy whenever Boot runs it.
    Boot([this, starNames](Scene& s) {
      auto& handlerObject = s.CreateObject("RatePopHandler");
      auto& handler = handlerObject.AddComponent<RatePopHandler>();
      auto& panelObject = s.CreateObject("RatePop");
      // Hidden before the panel component is added, so the panel is first shown by OpenPanel, when
      // its stars and buttons have been assigned.
      panelObject.SetActive(false);
      handler.RatePopObj = &panelObject;
      panel_ = &panelObject.AddComponent<RatePopUp_Vantor>();
      auto child = [&](GameObject& parent, const std::string& name) -> GameObject& {
        auto& g = s.CreateObject(name);
        g.transform().SetParent(&parent.transform());
        return g;
      };
      for (const auto& name : starNames) {
        auto& star = child(panelObject, name);
        auto& button = star.AddComponent<Button>();
        star.AddComponent<OnClickRate>().button = &button;
        // FilledStars() reads child 0, so the filled picture must stay the star's first child.
        child(star, "Fill");
        // Stars and buttons_ grow together, so index i means the same star in both.
        panel_->Stars.push_back(&star);
        buttons_.push_back(&button);
      }
      panel_->RateButton = &child(panelObject, "Rate");
      panel_->ThankYouButton = &child(panelObject, "ThankYou");
      panel_->LaterButton = &child(panelObject, "Later");
    });
  }
  void OpenPanel() {
    panel_->gameObject().SetActive(true);
    Engine::Frame(kFrame);  // the stars start and listen to their buttons
  }
  int FilledStars() const {
    int n = 0;
    // The flag adds 0 or 1. It is the picture's own flag, so hiding the panel does not change the
    // count.
    for (auto& star : panel_->Stars) n += star->transform().GetChild(0)->gameObject().activeSelf();
    return n;
  }
  bool Shown(const Weak<GameObject>& g) const { return g.Get()->activeSelf(); }

  RatePopUp_Vantor* panel_ = nullptr;
  std::vector<Button*> buttons_;
};

TEST_F(PopupTest, ThreeStarsThankFourStarsRate) {
  BootWithPanel();
  // Set before the panel opens, since the later button's visibility is settled on opening.
  Config().RatePopUp.isNotNowButton = true;
  OpenPanel();
  EXPECT_TRUE(Shown(panel_->LaterButton));
  EXPECT_EQ(FilledStars(), 0);
  // Index 2 is the third star, so 2 + 1 = 3 stars are selected and the first three are filled.
  // Index 3 below gives 4, which brings the rate button back in place of the thank-you button.
  buttons_[2]->Click();
  EXPECT_EQ(panel_->selectedStars, 3);
  EXPECT_EQ(FilledStars(), 3);
  EXPECT_TRUE(Shown(panel_->ThankYouButton));
  EXPECT_FALSE(Shown(panel_->RateButton));
  buttons_[3]->Click();
  EXPECT_EQ(panel_->selectedStars, 4);
  EXPECT_EQ(FilledStars(), 4);
  EXPECT_TRUE(Shown(panel_->RateButton));
  EXPECT_FALSE(Shown(panel_->ThankYouButton));
  // Opened again: no stars, no later button without the setting, the buttons as they were.
  panel_->gameObject().SetActive(false);
  Config().RatePopUp.isNotNowButton = false;
  OpenPanel();
  EXPECT_EQ(panel_->selectedStars, 0);
  EXPECT_EQ(FilledStars(), 0);
  EXPECT_FALSE(Shown(panel_->LaterButton));
  // The four-star click left the rate button shown, and opening the panel again does not change
  // that.
  EXPECT_TRUE(Shown(panel_->RateButton));
}

TEST_F(PopupTest, AStarNotNamedByItsPositionIsIgnoredWithALogLine) {
  // One name is no number, and two are numbers outside the positions 0 to 4.
  BootWithPanel({"0", "1", "star", "-1", "9"});
  OpenPanel();
  // A valid click first selects two stars. The ignored clicks must keep that 2, which shows that
  // they neither select nor clear anything.
  buttons_[1]->Click();
  for (int i : {2, 3, 4}) {
    buttons_[i]->Click();
    EXPECT_EQ(panel_->selectedStars, 2);
    EXPECT_EQ(FilledStars(), 2);
  }
  EXPECT_TRUE(Logged("a star is named \"star\"", LogLevel::Error));
  EXPECT_TRUE(Logged("a star is named \"9\"", LogLevel::Error));
}

TEST_F(PopupTest, PanelButtons) {
  BootWithPanel();
  OpenPanel();
  GameObject& panel = panel_->gameObject();
  panel_->CloseButton(panel);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(Application::OpenedURLs().empty());
  OpenPanel();
  panel_->ThankYouButtonClicked(panel);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(Logged("toast: Thank You for Your Feedback"));
  OpenPanel();
  panel_->RateButtonClicked(panel);
  // The list holds exactly one address, so the close and thank-you steps before it opened none.
  EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{"market://details?id=com.deadlane.highway"});
}

TEST_F(PopupTest, RatePopupsOnlyAtListedLevelsWhileNotRated) {
  BootWithPanel();
  Engine::Frame(kFrame);
  // An assertion that ends the test, because GameData is dereferenced further down.
  ASSERT_TRUE(GameDataHandler::Instance->GameData);
  Config().RatePopUp = {true, {3, 7}, "", 0, true};
  // Asks the star panel and the native dialog about the same level, requires them to agree and
  // returns their common answer. The panel is hidden and the dialogs are counted first, so only
  // this call's effect is measured.
  auto offered = [&](int level) {
    panel_->gameObject().SetActive(false);
    const std::size_t dialogs = Plugin().dialogHistory().size();
    RatePopHandler::Instance->ShowRatePopUp(level);
    Hub().ShowRatePopUp(level);
    const bool star = panel_->gameObject().activeSelf();
    const bool native = Plugin().dialogHistory().size() > dialogs;
    EXPECT_EQ(star, native) << level;
    return star;
  };
  EXPECT_TRUE(offered(3));
  EXPECT_FALSE(offered(4));
  Config().RatePopUp.isEnabled = false;
  // Level 3 is listed, yet the disabled setting wins.
  EXPECT_FALSE(offered(3));
  Config().RatePopUp.isEnabled = true;
  // Later keeps the player unrated; the panel comes again at the next listed level.
  OpenPanel();
  panel_->CloseButton(panel_->gameObject());
  EXPECT_TRUE(offered(7));
  panel_->ThankYouButtonClicked(panel_->gameObject());
  // Thanking marks the player as rated, so both listed levels are refused from here on.
  EXPECT_TRUE(GameDataHandler::Instance->GameData->isRated);
  EXPECT_FALSE(offered(3));
  EXPECT_FALSE(offered(7));
  // Without a level the native dialog always opens; the share popup ignores the rated state.
  const std::size_t dialogs = Plugin().dialogHistory().size();
  Hub().ShowRatePopUp();
  Config().SharePopUp = {{7}, "Share Deadlane", 0};
  Hub().ShowSharePopUp(7);
  // One rate dialog and one share dialog were added, although the player is rated by now.
  EXPECT_EQ(Plugin().dialogHistory().size(), dialogs + 2);
  EXPECT_EQ(DialogMessage(), "Share Deadlane");
}

TEST_F(PopupTest, SharePopupFollowsItsLevelsWhateverTheRatedStateAndIsRatedReadsThePreference) {
  BootWithPanel();
  Config().SharePopUp = {{2, 5}, "Share Deadlane with friends", 0};
  // The rate popup is switched off to show that sharing does not depend on it.
  Config().RatePopUp.isEnabled = false;
  Hub().ShowSharePopUp(3);
  EXPECT_FALSE(Plugin().dialog());
  Hub().ShowSharePopUp(5);
  // Ends the test if no dialog is open, since the next lines read through the pointer.
  ASSERT_TRUE(Plugin().dialog());
  EXPECT_EQ(DialogMessage(), "Share Deadlane with friends");
  EXPECT_EQ(Plugin().dialog()->positive, "Share");
  EXPECT_EQ(Plugin().dialog()->negative, "Cancel");
  EXPECT_EQ(Bridge().nativeDialogType, NativeDialogType::SHAREPOPUP);

  EXPECT_FALSE(Hub().IsRated());
  PlayerPrefs::SetString("RATED", "");
  // The preference was written directly, without telling the hub, and the next call already sees
  // it.
  EXPECT_TRUE(Hub().IsRated());
}

}  // namespace
