/*
 * Opens a language page in the menu scene and checks its highlight, its effect on the stored
 * language and its entry on the back-key stack. SetUp wires the page while its object is inactive,
 * and Show enables it. Choosing a language goes from the page to the handler, which refreshes the
 * label in the same call.
 */
#include <gtest/gtest.h>

#include "engine/PlayerPrefs.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "l10n/L10nHooks.h"
#include "l10n/LanguageSelection.h"
#include "l10n/UITextObserver.h"
#include "tests/native/NativeFixture.h"

using namespace engine;

namespace {

// The language page in the menu: one button per shipped language (English, French, German,
// Spanish) under the board, and a label that observes a key.
class LanguageSelectionTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    Boot([this](Scene& s) {
      auto& pageObject = s.CreateObject("LanguagePage");
      // Keeps the page from being enabled until Show, by which time the board and both sprites
      // have been assigned.
      pageObject.SetActive(false);
      page_ = &pageObject.AddComponent<LanguageSelection>();
      auto& board = s.CreateObject("Board");
      board.transform().SetParent(&pageObject.transform());
      // A button's place under the board is its language index, so the third child stands for
      // index 2.
      for (int i = 0; i < 4; ++i) {
        auto& button = s.CreateObject("Language" + std::to_string(i));
        button.transform().SetParent(&board.transform());
        images_.push_back(&button.AddComponent<UIImage>());
      }
      page_->Board = &board;
      page_->normaltx = Sprite::Named("normal");
      page_->hilighttx = Sprite::Named("highlight");
      auto& label = s.CreateObject("Label");
      label_ = &label.AddComponent<UIText>();
      label.AddComponent<UITextObserver>().key = "Yes";
    });
  }
  // One character per button, in index order: "..H." means that only index 2 carries the highlight
  // sprite.
  std::string Highlighted() const {
    std::string marks;
    for (auto* image : images_) marks += image->sprite() == page_->hilighttx ? 'H' : '.';
    return marks;
  }
  void Show() { page_->gameObject().SetActive(true); }

  LanguageSelection* page_ = nullptr;
  std::vector<UIImage*> images_;
  UIText* label_ = nullptr;
};

TEST_F(LanguageSelectionTest, ShowingHighlightsTheCurrentLanguageAndPushesOnce) {
  LanguageHandler::Instance()->SetLanguageIndex(2);
  Show();
  EXPECT_EQ(Highlighted(), "..H.");
  // Hiding the object directly does not pop the page's entry, so the second showing must find it
  // and not add another.
  page_->gameObject().SetActive(false);
  Show();
  EXPECT_EQ(Stack().pages.size(), 1u);
}

TEST_F(LanguageSelectionTest, ChoosingALanguageStoresItReskinsAndMovesTheHighlight) {
  // The bridge is told the Play Games state as it is, signed in here.
  std::vector<bool> told;
  L10nHooks::OnSignInEvent.Connect([&](bool isSignIn) { told.push_back(isSignIn); });
  L10nHooks::PlayGamesSignedIn.Connect([] { return true; });
  Show();
  EXPECT_EQ(Highlighted(), "H...");
  EXPECT_EQ(label_->text(), "Yes");
  page_->OnLanguageSelect(1);
  EXPECT_EQ(told, std::vector<bool>{true});
  EXPECT_EQ(PlayerPrefs::GetInt("LanguageIndex", -1), 1);
  EXPECT_EQ(label_->text(), "Oui");
  EXPECT_EQ(Highlighted(), ".H..");
}

TEST_F(LanguageSelectionTest, BackKeyClosesThePageAndRemovesExactlyItsEntry) {
  auto below = std::make_shared<CallMethod>();
  Stack().Append(below);
  Show();
  ASSERT_EQ(Stack().pages.size(), 2u);
  PressBack();
  EXPECT_FALSE(page_->gameObject().activeSelf());
  // Comparing the pointers shows that the entry left over is the one from below, not merely that
  // one entry is left.
  EXPECT_EQ(Stack().pages, std::vector<std::shared_ptr<CallMethod>>{below});
}

}  // namespace
