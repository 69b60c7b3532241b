#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Toggle.h"
#include "social/LoginSceneCalls.h"
#include "tests/social/SocialFixture.h"

using engine::LogLevel;
using engine::PlayerPrefs;

namespace {

// The login scene as the hub's next scene: its controller with the two agreement boxes, the
// loading indicator and the language page. A login leads on to "BaseScene".
class LoginTest : public SocialTest {
 protected:
  // The lambda fills the raw pointers while the menu scene is being built, so they refer to
  // objects of that scene. The guest test reads the loading indicator before the frame that moves
  // on to "BaseScene".
  void BootLogin(bool privacy, bool agreement) {
    BootSocial([this, privacy, agreement](engine::Scene& s) {
      auto& root = s.CreateObject("LoginPage");
      calls_ = &root.AddComponent<LoginSceneCalls>();
      auto& p = s.CreateObject("Privacy").AddComponent<engine::Toggle>(privacy);
      auto& a = s.CreateObject("Agreement").AddComponent<engine::Toggle>(agreement);
      calls_->privacyPolicyCheckbox = &p;
      calls_->userAgreementCheckbox = &a;
      loading_ = &s.CreateObject("Loading");
      loading_->SetActive(false);
      calls_->Loading = loading_;
      language_ = &s.CreateObject("LanguageSelection");
      language_->SetActive(false);
      calls_->LanguageSelection = language_;
    });
    // A fatal assertion here ends only this helper; the calling test carries on.
    ASSERT_EQ(Scene(), "MainMenu");
  }
  // A picture is recorded only as present or not, so a null sprite is kept as false.
  void Record() {
    connections_.push_back(LoginHandler::LoadName.Connect([this](std::string n) { names_.push_back(n); }));
    connections_.push_back(LoginHandler::LoadPicture.Connect(
        [this](std::shared_ptr<engine::Sprite> p) { pictures_.push_back(p != nullptr); }));
  }
  LoginSceneCalls* calls_ = nullptr;
  engine::GameObject* loading_ = nullptr;
  engine::GameObject* language_ = nullptr;
  std::vector<std::string> names_;
  std::vector<bool> pictures_;
  std::vector<engine::Connection> connections_;
};

TEST_F(LoginTest, GuestWithBothBoxesLoadsTheNextSceneAndStoresNothing) {
  BootLogin(true, true);
  Record();
  EXPECT_EQ(Login().getAuthenticatedType(), 0);
  calls_->Guest();
  EXPECT_TRUE(loading_->activeSelf());
  // Name and picture are announced inside Guest() itself, before a frame has run. Only the scene
  // change is checked after one.
  EXPECT_EQ(names_, std::vector<std::string>{"Guest"});
  EXPECT_EQ(pictures_, std::vector<bool>{false});
  Frames(1);
  EXPECT_EQ(Scene(), "BaseScene");
  EXPECT_FALSE(PlayerPrefs::HasKey("login_page_authetication_type"));
  EXPECT_FALSE(Login().isAuthenticated());
  EXPECT_EQ(Login().loginType, LoginType::GUEST);
}

struct AgreementCase {
  const char* name;
  bool privacy, agreement;
  const char* toast;
};

class LoginAgreementTest : public LoginTest, public ::testing::WithParamInterface<AgreementCase> {};

TEST_P(LoginAgreementTest, AMissingAgreementShowsOneToastPrivacyFirstAndStartsNoLogin) {
  const AgreementCase& c = GetParam();
  BootLogin(c.privacy, c.agreement);
  calls_->Guest();
  calls_->Facebook();
  Frames(2);
  EXPECT_EQ(Scene(), "MainMenu");
  EXPECT_EQ(fb_->loginRequests(), 0);
  ASSERT_EQ(Plugin().toastHistory().size(), 2u);
  EXPECT_EQ(Plugin().toastHistory()[0].text, c.toast);
  EXPECT_EQ(Plugin().toastHistory()[1].text, c.toast);
}

INSTANTIATE_TEST_SUITE_P(Agreements, LoginAgreementTest,
                         ::testing::Values(AgreementCase{"NoPrivacy", false, true, "Please Agree Privacy Policy"},
                                           AgreementCase{"Neither", false, false, "Please Agree Privacy Policy"},
                                           AgreementCase{"NoUserAgreement", true, false,
                                                         "Please Agree User Agreement"}),
                         [](const ::testing::TestParamInfo<AgreementCase>& info) { return info.param.name; });

TEST_F(LoginTest, TwitterDoesNothing) {
  BootLogin(true, true);
  calls_->Twitter();
  Frames(2);
  EXPECT_EQ(Scene(), "MainMenu");
  // loginType takes the chosen kind even though no login follows, so it does not tell whether the
  // player is signed in.
  EXPECT_EQ(Login().loginType, LoginType::TWITTER);
  EXPECT_FALSE(Login().isAuthenticated());
  EXPECT_TRUE(Plugin().toastHistory().empty());
}

TEST_F(LoginTest, AcceptedFacebookLoginIsStoredAndMovesOn) {
  BootLogin(true, true);
  Record();
  calls_->Facebook();
  Frames(1);
  ASSERT_TRUE(fb_->AcceptLogin());
  // The type is stored while the answer is handled, before another frame runs. The default of -1
  // would tell a missing key from a stored 0.
  EXPECT_EQ(PlayerPrefs::GetInt("login_page_authetication_type", -1), 1);
  EXPECT_TRUE(Login().isAuthenticated());
  Frames(2);
  EXPECT_EQ(Scene(), "BaseScene");
  // Name and picture follow the login (the picture's address cannot be fetched here).
  EXPECT_EQ(names_, std::vector<std::string>{"Deadlane Player"});
}

TEST_F(LoginTest, CancelledFacebookLoginToastsAndMovesOnAllTheSame) {
  BootLogin(true, true);
  calls_->Facebook();
  Frames(1);
  fb_->CancelLogin();
  // The toast appears within CancelLogin. A cancelled login does not hold the player on the page,
  // whereas choosing Facebook offline does.
  EXPECT_EQ(LastToast(), "Authentication Failed");
  Frames(1);
  EXPECT_EQ(Scene(), "BaseScene");
  EXPECT_FALSE(Login().isAuthenticated());
}

TEST_F(LoginTest, OfflineFacebookChoiceKeepsThePlayerOnTheScene) {
  BootLogin(true, true);
  Hub().isInternetAvailable = false;
  calls_->Facebook();
  Frames(2);
  EXPECT_EQ(LastToast(), "Network Not Available");
  EXPECT_EQ(fb_->loginRequests(), 0);
  EXPECT_EQ(Scene(), "MainMenu");
}

TEST_F(LoginTest, SignOutRemovesBothKeysAndLogsOutOfFacebookOnlyAfterAFacebookLogin) {
  BootLogin(true, true);
  PlayerPrefs::SetString("player_name", "someone");
  // A guest login comes first to show that signing out then leaves Facebook alone. The message
  // about the successful sign-out is logged at Error level, so a lookup at another level would not
  // match it.
  Login().Login(LoginType::GUEST);
  Login().SignOut();
  EXPECT_FALSE(PlayerPrefs::HasKey("player_name"));
  EXPECT_TRUE(Logged("Sign OUt Successfully", LogLevel::Error));
  EXPECT_FALSE(Logged("facebook: logged out"));

  Hub().FB_LOGIN();
  Frames(1);
  fb_->AcceptLogin();
  PlayerPrefs::SetString("player_name", "someone");
  ASSERT_EQ(PlayerPrefs::GetInt("login_page_authetication_type"), 1);
  Login().SignOut();
  EXPECT_FALSE(fb_->IsLoggedIn());
  EXPECT_FALSE(PlayerPrefs::HasKey("login_page_authetication_type"));
  EXPECT_FALSE(PlayerPrefs::HasKey("player_name"));
}

TEST_F(LoginTest, TwitterResultsStoreTheirTypeAndAreAnnounced) {
  BootLogin(true, true);
  int authenticated = 0, failed = 0;
  auto a = LoginHandler::Authenticated.Connect([&] { ++authenticated; });
  auto f = LoginHandler::AuthenticateFailed.Connect([&] { ++failed; });
  Login().OnTwitterAuthenticated(LoginType::FACEBOOK);
  // The stored type is 2 although FACEBOOK is passed in, and a real Facebook login stores 1: the
  // argument does not pick the value.
  EXPECT_EQ(PlayerPrefs::GetInt("login_page_authetication_type"), 2);
  Login().OnTwitterAuthenticationFailed();
  EXPECT_EQ(authenticated, 1);
  EXPECT_EQ(failed, 1);
}

TEST_F(LoginTest, PagesOpenFromTheScene) {
  BootLogin(true, true);
  calls_->OnLanguageSelectionClick();
  EXPECT_TRUE(language_->activeSelf());
  calls_->PrivacyPolicy();
  calls_->UserAgreements();
  const auto& opened = engine::Application::OpenedURLs();
  // The list is read from its end, so addresses opened earlier do not disturb the check.
  ASSERT_GE(opened.size(), 2u);
  EXPECT_NE(opened[opened.size() - 2].find("/privacypolicy.html"), std::string::npos);
  EXPECT_EQ(opened.back(), calls_->userAgreementURL);
}

}  // namespace
