#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/WebRequest.h"
#include "tests/social/SocialFixture.h"
#include "tests/support/FaultServer.h"

using engine::LogLevel;

namespace {

class FacebookHandlerTest : public SocialTest {
 protected:
  // Results of the five events, in the order they were raised.
  void Record() {
    connections_.push_back(FacebookHandler_Vantor::FacebookAuthenticated.Connect(
        [this](LoginType t) { events_.push_back("authenticated " + std::to_string(static_cast<int>(t))); }));
    connections_.push_back(
        FacebookHandler_Vantor::FacebookAuthenticateFailed.Connect([this] { events_.push_back("failed"); }));
    connections_.push_back(
        FacebookHandler_Vantor::FacebookLoadName.Connect([this](std::string n) { events_.push_back("name " + n); }));
    connections_.push_back(
        FacebookHandler_Vantor::FacebookLoadPicture.Connect([this](std::shared_ptr<engine::Sprite> s) {
          picture_ = s;
          events_.push_back("picture");
        }));
    connections_.push_back(FacebookHandler_Vantor::FacebookShare.Connect([this] { events_.push_back("share"); }));
  }
  void LogIn() {
    fb_->settings().loginAnswer = "accept";
    fb_->settings().loginAnswerSeconds = 0;
    Facebook().Login();
    Frames(3);
    ASSERT_TRUE(fb_->IsLoggedIn());
  }
  static std::string PicturePath() {
    return std::string(DEADLANE_SOURCE_DIR) + "/assets/publisher/facebook/picture.png";
  }
  static std::string PictureBytes() {
    std::ifstream in(PicturePath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Logs in and waits for the picture's request to end, whatever its outcome.
  void LogInAndWaitForThePicture() {
    Facebook().Login();
    Frames(1);
    ASSERT_TRUE(fb_->loginScreenShown());
    ASSERT_TRUE(fb_->AcceptLogin());
    for (int i = 0; i < 200 && !picture_; ++i) {
      if (engine::WebRequest::InFlightCount() == 0 && i > 5) break;
      engine::WebRequest::WaitForAnyCompletion(0.05);
      Frames(1);
    }
  }
  std::vector<std::string> events_;
  std::vector<engine::Connection> connections_;
  std::shared_ptr<engine::Sprite> picture_;
};

TEST_F(FacebookHandlerTest, StartInitialisesTheSdkAndReportsActivation) {
  BootSocial();
  EXPECT_EQ(fb_->initCalls(), 1);
  EXPECT_TRUE(Logged("Initialize FB>>>", LogLevel::Error));
  // A second start-up on an initialised SDK only reports the activation again.
  Facebook().Initialize();
  EXPECT_EQ(fb_->initCalls(), 1);
  std::ifstream events(dataDir_ / facebook::DesktopFacebookSdk::kEventFileName);
  int activations = 0;
  // The event file holds one JSON object per line, so it is parsed line by line. Start-up wrote
  // one activation and the second Initialize() another, which makes 2.
  for (std::string line; std::getline(events, line);) {
    activations += nlohmann::json::parse(line)["event"] == "fb_mobile_activate_app";
  }
  EXPECT_EQ(activations, 2);
}

TEST_F(FacebookHandlerTest, AFailedInitialisationIsOnlyLogged) {
  // Must be set before booting, because the SDK is initialised during the boot.
  fbSettings_.initSucceeds = false;
  BootSocial();
  EXPECT_TRUE(Logged("Failed to Initialize the Facebook SDK", LogLevel::Error));
  EXPECT_FALSE(Logged("Initialize FB>>>"));
}

TEST_F(FacebookHandlerTest, AcceptedLoginRaisesAuthenticatedThenNameAndPicture) {
  testsupport::FaultServer pictures(testsupport::FaultServer::Mode::Text, PictureBytes(), "image/png");
  fbSettings_.profile.pictureUrl = pictures.url("/facebook/picture.png");
  BootSocial();
  Record();
  Facebook().Login();
  Frames(1);
  ASSERT_TRUE(fb_->loginScreenShown());
  EXPECT_EQ(fb_->requestedPermissions(), (std::vector<std::string>{"public_profile", "email"}));
  ASSERT_TRUE(fb_->AcceptLogin());
  for (int i = 0; i < 200 && !picture_; ++i) {
    engine::WebRequest::WaitForAnyCompletion(0.05);
    Frames(1);
  }
  ASSERT_GE(events_.size(), 3u);
  EXPECT_EQ(events_[0], "authenticated 1");
  EXPECT_EQ(events_[1], "name Deadlane Player");
  EXPECT_EQ(events_[2], "picture");
  EXPECT_EQ(Facebook().userName, "Deadlane Player");
  ASSERT_TRUE(picture_ && picture_->texture());
  EXPECT_EQ(picture_->texture()->width, 128);
  EXPECT_EQ(picture_->rect().width, 128);
  EXPECT_EQ(picture_->pivot().x, 0);
  EXPECT_EQ(picture_->pivot().y, 0);
  EXPECT_TRUE(Logged(fbSettings_.profile.id));
  EXPECT_TRUE(Logged("public_profile"));
  EXPECT_TRUE(Logged("email"));
  // The token is a secret: no log line carries it.
  const std::string token = fb_->CurrentAccessToken()->TokenString;
  for (const auto& [level, message] : logs_) EXPECT_EQ(message.find(token), std::string::npos) << message;
}

// The picture's address is the Graph answer's: a local file it names is never read or shown.
class FacebookPictureAddressTest : public FacebookHandlerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FacebookPictureAddressTest, APictureAddressOffTheWebIsRefusedAndNothingIsRead) {
  const std::string path = PicturePath();
  const std::string folder = path.substr(0, path.rfind('/'));
  const std::string url = GetParam() + (std::string(GetParam()).find("jar") == 0 ? folder + "!/picture.png" : path);
  fbSettings_.profile.pictureUrl = url;
  BootSocial();
  Record();
  LogInAndWaitForThePicture();
  EXPECT_EQ(events_, (std::vector<std::string>{"authenticated 1", "name Deadlane Player"}));
  EXPECT_EQ(picture_, nullptr);
  EXPECT_TRUE(Logged("web request refused: the address \"" + url + "\"", LogLevel::Warning));
}

INSTANTIATE_TEST_SUITE_P(LocalForms, FacebookPictureAddressTest,
                         ::testing::Values("file://", "FILE://", "jar:file://", "Jar:File://"));

TEST_F(FacebookHandlerTest, CancelledLoginRaisesFailedAndLoadsNothing) {
  BootSocial();
  Record();
  Facebook().Login();
  Frames(1);
  fb_->CancelLogin();
  Frames(3);
  EXPECT_EQ(events_, std::vector<std::string>{"failed"});
  EXPECT_TRUE(Logged("User cancelled login"));
  // No profile query was sent, so neither name nor picture can arrive later.
  EXPECT_TRUE(fb_->graphQueries().empty());
}

TEST_F(FacebookHandlerTest, LoginWhileLoggedInHandlesTheCurrentTokenAtOnce) {
  BootSocial();
  LogIn();
  // Recording starts after the first login, and the log is cleared, so both hold only what the
  // second Login() causes.
  Record();
  logs_.clear();
  const int before = fb_->loginRequests();
  Facebook().Login();
  // No frame runs between Login() and these checks: the current token is handled inside the call,
  // without a new request to the SDK.
  EXPECT_EQ(fb_->loginRequests(), before);
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_[0], "authenticated 1");
  EXPECT_TRUE(Logged(fbSettings_.profile.id));
  EXPECT_TRUE(Logged("public_profile"));
}

TEST_F(FacebookHandlerTest, GuardedLoginStopsWhenNotInitialisedAndChecksTheAppFirst) {
  facebookGate_ = false;
  BootSocial();
  Facebook().Login();
  Frames(2);
  EXPECT_EQ(fb_->loginRequests(), 0);
  // Without the Facebook app the share mode goes to web before the internet check stops it.
  Hub().isInternetAvailable = false;
  EXPECT_EQ(fb_->shareDialogMode(), facebook::ShareDialogMode::WEB);
  // Put back to automatic, so that the web mode checked below can only come from the next Login().
  fb_->SetShareDialogMode(facebook::ShareDialogMode::AUTOMATIC);
  Facebook().Login();
  EXPECT_EQ(fb_->shareDialogMode(), facebook::ShareDialogMode::WEB);
  // The toast shows that the internet check stopped the login, yet the share mode had already
  // changed. The app check therefore comes first.
  EXPECT_EQ(LastToast(), "Internet Not Available");
  // With the app installed the mode stays.
  DesktopNativePlugin::Config().installedApps = {"com.facebook.katana"};
  fb_->SetShareDialogMode(facebook::ShareDialogMode::AUTOMATIC);
  Facebook().Login();
  EXPECT_EQ(fb_->shareDialogMode(), facebook::ShareDialogMode::AUTOMATIC);
}

TEST_F(FacebookHandlerTest, AnOpenLoginScreenFreezesGameTimeUntilTheGameShowsAgain) {
  BootSocial();
  Facebook().Login();
  Frames(1);
  ASSERT_TRUE(fb_->loginScreenShown());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  const double frozen = engine::Time::timeAsDouble();
  Frames(10);
  // Exact equality is right here, because frames at time scale 0 add nothing to the clock.
  EXPECT_EQ(engine::Time::timeAsDouble(), frozen);
  fb_->AcceptLogin();
  // Time runs again as soon as the login is accepted, before another frame.
  EXPECT_EQ(engine::Time::timeScale(), 1);
  Frames(10);
  EXPECT_GT(engine::Time::timeAsDouble(), frozen);
}

TEST_F(FacebookHandlerTest, PictureAddressComesFromDataUrlAndAMissingOneFailsSilently) {
  // Only a string at data.url counts. A number there, a plain string as data, an address at the
  // top level, an array and text that is not JSON all give an empty address, and none of them may
  // throw.
  const struct {
    const char* answer;
    const char* url;
  } cases[] = {
      {R"({"data":{"url":"http://x/p.png","width":128}})", "http://x/p.png"},
      {R"({"data":{"width":128}})", ""},
      {R"({"data":{"url":5}})", ""},
      {R"({"data":"http://x/p.png"})", ""},
      {R"({"url":"http://x/p.png"})", ""},
      {R"([1,2])", ""},
      {"not json", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FacebookHandler_Vantor::DeserializePictureUrl(c.answer), c.url) << c.answer;

  BootSocial();
  Record();
  // The answer goes straight to the callback: the first member is the error and the second the raw
  // result. It reports no error but has no address.
  Facebook().ProfilePictureCallback({"", R"({"data":{"width":128}})"});
  // Up to a second of waiting gives a download started by mistake time to raise an event.
  for (int i = 0; i < 20; ++i) {
    engine::WebRequest::WaitForAnyCompletion(0.05);
    Frames(1);
  }
  EXPECT_TRUE(events_.empty());
  // A Graph error is logged at error level and nothing is downloaded.
  Facebook().ProfilePictureCallback({"(#100) broken", ""});
  EXPECT_TRUE(Logged("(#100) broken", LogLevel::Error));
}

TEST_F(FacebookHandlerTest, ShareResultsAreLoggedAndAnnounced) {
  // Pairs each answer of the share dialog with the log line it must leave. The share event is
  // raised in all four cases, so a listener cannot take it as proof that something was posted.
  const struct {
    const char* answer;
    const char* line;
  } cases[] = {
      {"cancel", "ShareLink Error: "},
      {"error", "ShareLink Error: The share dialog could not be shown"},
      {"nopost", "ShareLink success!"},
      {"post", "100004217739310_"},
  };
  BootSocial();
  Record();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Cleared per case, so that a line or event from the case before cannot satisfy the checks.
    logs_.clear();
    events_.clear();
    fb_->settings().shareAnswer = c.answer;
    Hub().FB_SHARE();
    Frames(2);
    EXPECT_TRUE(Logged(c.line));
    EXPECT_EQ(events_, std::vector<std::string>{"share"});
  }
  // These shares went out before the config was changed. The address is read at the time of
  // sharing, so the new one applies to the very next share.
  EXPECT_EQ(fb_->sharedLinks().front(), "https://developers.facebook.com/");
  Config().Share.FacebookShare = "https://publisher.example/share";
  Facebook().FacebookshareMainThread();
  EXPECT_EQ(fb_->sharedLinks().back(), "https://publisher.example/share");
}

TEST_F(FacebookHandlerTest, AppEventsAndPurchasesGoToTheEventFile) {
  BootSocial();
  // Without a value the event counts as 1 and has no parameters. With 7, the event name itself
  // becomes the parameter's key, giving {"LC_page": 7}.
  Facebook().LogEvent("LC_page");
  Facebook().LogEvent("LC_page", 7);
  Facebook().TrackPurchase(0.99f, "USD", "noads", "non_consumable");
  std::ifstream in(dataDir_ / facebook::DesktopFacebookSdk::kEventFileName);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 4u);  // the activation first
  EXPECT_EQ(lines[1]["event"], "LC_page");
  EXPECT_EQ(lines[1]["valueToSum"], 1.0);
  EXPECT_TRUE(lines[1]["parameters"].empty());
  EXPECT_EQ(lines[2]["parameters"], nlohmann::json({{"LC_page", 7}}));
  EXPECT_EQ(lines[3]["event"], "fb_mobile_purchase");
  EXPECT_EQ(lines[3]["currency"], "USD");
  EXPECT_EQ(lines[3]["parameters"], nlohmann::json({{"purchaseId", "noads"}, {"purchaseType", "non_consumable"}}));
}

TEST_F(FacebookHandlerTest, SignOutLogsOutOnlyWhenLoggedIn) {
  BootSocial();
  Facebook().SignOut();
  // Signing out while logged out leaves no log line, which the second half of the test depends on.
  EXPECT_FALSE(Logged("facebook: logged out"));
  LogIn();
  Facebook().SignOut();
  EXPECT_FALSE(fb_->IsLoggedIn());
  EXPECT_TRUE(Logged("facebook: logged out"));
}

TEST_F(FacebookHandlerTest, GraphAnswersNeedALoginAndAnswerFromTheProfile) {
  fbSettings_.profile.friends = {{"1", "Ann"}, {"2", "Bo"}};
  BootSocial();
  std::vector<facebook::GraphResult> answers;
  auto keep = [&](const facebook::GraphResult& r) { answers.push_back(r); };
  fb_->API("me?fields=name", facebook::HttpMethod::GET, keep);
  Frames(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(answers[0].Error.find("access token"), std::string::npos) << answers[0].Error;
  EXPECT_EQ(nlohmann::json::parse(answers[0].RawResult)["error"]["message"], answers[0].Error);
  LogIn();
  answers.clear();
  fb_->API("me/friends", facebook::HttpMethod::GET, keep);
  fb_->API("/me/scores", facebook::HttpMethod::POST, keep, {{"score", "100"}});
  fb_->API("/me/scores", facebook::HttpMethod::POST, keep, {{"score", "lots"}});
  fb_->API("me?fields=name,secret", facebook::HttpMethod::GET, keep);
  Frames(1);
  ASSERT_EQ(answers.size(), 4u);
  const auto friends = nlohmann::json::parse(answers[0].RawResult);
  ASSERT_EQ(friends["data"].size(), 2u);
  EXPECT_EQ(friends["data"][0]["name"], "Ann");
  EXPECT_EQ(friends["data"][1]["id"], "2");
  EXPECT_EQ(answers[1].RawResult, R"({"success":true})");
  EXPECT_EQ(answers[1].Error, "");
  // A score that is no number, and a field the profile does not have, are refused as such.
  EXPECT_NE(answers[2].Error.find("score"), std::string::npos) << answers[2].Error;
  EXPECT_EQ(nlohmann::json::parse(answers[2].RawResult)["error"]["message"], answers[2].Error);
  EXPECT_NE(answers[3].Error.find("nonexisting field (secret)"), std::string::npos) << answers[3].Error;
  EXPECT_EQ(nlohmann::json::parse(answers[3].RawResult)["error"]["message"], answers[3].Error);
}

}  // namespace
