/*
 * Drives the exit page through the hub, the back stack and the back key, and reads the results off
 * the image, the stack and the recorded links. A test boots the scene with the page hidden, puts a
 * picture on the hub and activates the page for one frame. The back key then closes the page
 * through its stack entry, while quitting needs a separate call.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/Texture.h"
#include "engine/ui/UIImage.h"
#include "native/ExitGamePage.h"
#include "tests/native/NativeFixture.h"

using namespace engine;

namespace {

class ExitPageTest : public NativeTest {
 protected:
  // The exit page in the menu, hidden until shown.
  void BootWithPage() {
    Boot([this](Scene& s) {
      auto& g = s.CreateObject("ExitPage");
      // Inactive before the components go on, so the page is not enabled until Show, when
      // exitTexture is already set.
      g.SetActive(false);
      image_ = &g.AddComponent<UIImage>();
      page_ = &g.AddComponent<ExitGamePage>();
      page_->exitTexture = image_;
    });
  }
  void Show() {
    page_->gameObject().SetActive(true);
    Engine::Frame(kFrame);
  }
  ExitGamePage* page_ = nullptr;
  UIImage* image_ = nullptr;
};

TEST_F(ExitPageTest, PageShowsTheHubsPictureAndClosesOnTheBackKey) {
  BootWithPage();
  Hub().gameExitTexture = std::make_shared<Texture>(300, 200);
  auto below = std::make_shared<CallMethod>();
  // Lies under the page's entry, so closing shows up as exactly one removal: two entries before
  // the back key, this one after it.
  Stack().Append(below);
  Show();
  ASSERT_TRUE(image_->sprite());
  EXPECT_EQ(image_->sprite()->texture(), Hub().gameExitTexture);
  EXPECT_EQ(image_->color, Color::white()) << "the picture shows in its own colours";
  EXPECT_EQ(image_->sprite()->pivot(), (Vector2{0, 0}));
  EXPECT_FLOAT_EQ(image_->sprite()->rect().width, 300.0f);
  // Shown again while its entry is on top: still one entry.
  page_->gameObject().SetActive(false);
  Show();
  ASSERT_EQ(Stack().pages.size(), 2u);
  PressBack();
  EXPECT_FALSE(page_->gameObject().activeSelf());
  EXPECT_EQ(Stack().pages, std::vector<std::shared_ptr<CallMethod>>{below});
  EXPECT_FALSE(Application::quitRequested());
  page_->onExitPage();
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ExitPageTest, APictureThatArrivesLateShowsAtTheNextOpening) {
  BootWithPage();
  image_->color = Color(0.3f, 0.3f, 0.32f, 1);  // the empty box
  Show();
  EXPECT_FALSE(image_->sprite());
  page_->gameObject().SetActive(false);
  Hub().gameExitTexture = std::make_shared<Texture>(56, 24);
  Show();
  ASSERT_TRUE(image_->sprite());
  EXPECT_EQ(image_->sprite()->texture(), Hub().gameExitTexture);
  // The grey tint would darken the picture, so opening with a picture has to put white back.
  EXPECT_EQ(image_->color, Color::white());
}

TEST_F(ExitPageTest, StoreLinks) {
  BootWithPage();
  Config().ExitGame.gamePackage = "";
  page_->openExitgameURL();
  Config().ExitGame.gamePackage = "com.vantor.truckrace";
  page_->openExitgameURL();
  // Takes the application identifier that Boot set, not the gamePackage changed just above.
  Hub().RateUS();
  ServerDataHandler::Instance->CommonData.MoreGames = "com.vantor.moregames";
  Hub().MoreGames();
  // Here the same call builds a publisher search instead of a details page, going by the text
  // alone.
  ServerDataHandler::Instance->CommonData.MoreGames = "Vantor Games";
  Hub().MoreGames();
  EXPECT_EQ(Application::OpenedURLs(), (std::vector<std::string>{
                                           "market://details?id=",
                                           "market://details?id=com.vantor.truckrace",
                                           "market://details?id=com.deadlane.highway",
                                           "market://details?id=com.vantor.moregames",
                                           "market://search?q=pub:Vantor Games",
                                       }));
}

}  // namespace
