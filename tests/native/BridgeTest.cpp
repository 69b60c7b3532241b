#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <cctype>
#include <string>
#include <utility>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "hub/GameConstants_Vantor.h"
#include "native/NativeHooks.h"
#include "tests/native/ClosablePage.h"
#include "tests/native/NativeFixture.h"

using namespace engine;

namespace {

using Page = ClosablePage;

class BridgeTest : public NativeTest {};

TEST_F(BridgeTest, BackKeyClosesTheOpenPageThenOpensTheExitDialog) {
  Page* page = nullptr;
  Boot([&](Scene& s) { page = &s.CreateObject("Settings").AddComponent<Page>(); });
  Engine::Frame(kFrame);
  ASSERT_EQ(Stack().pages.size(), 1u);
  Config().exitPageAdType = 0;

  // The press runs the page's entry, whose Close pops it. That leaves the stack empty, so the next
  // press goes to the exit page.
  PressBack();
  EXPECT_EQ(page->closed, 1);
  EXPECT_FALSE(page->gameObject().activeSelf());
  EXPECT_TRUE(Stack().pages.empty());
  EXPECT_FALSE(Plugin().dialog());

  PressBack();
  ASSERT_TRUE(Plugin().dialog());
  EXPECT_EQ(Plugin().dialog()->title, "Deadlane");
  EXPECT_EQ(Plugin().dialog()->message, "Do you want to exit");
  EXPECT_EQ(Plugin().dialog()->positive, "Yes");
  EXPECT_EQ(Plugin().dialog()->negative, "No");
  EXPECT_FALSE(Plugin().dialog()->input);
  // The answer to a dialog is a bare "yes" or "no", so the bridge has to remember which dialog was
  // asking.
  EXPECT_EQ(Bridge().nativeDialogType, NativeDialogType::EXITPAGE);
  // A key held over several frames is one press.
  Engine::RunFrames(5, kFrame);
  EXPECT_EQ(Plugin().dialogHistory().size(), 1u);
}

TEST_F(BridgeTest, BackKeyWithAnEmptyStackFollowsTheExitPageTypeOnlineAndTheDialogOffline) {
  struct Case {
    int type;
    bool online;
    const char* expected;  // the plug-in calls of two presses
  };
  // Online, type 1 alternates: the first press shows the web view and the second hides it. Types 2
  // and 3 make no plug-in call. Offline the type does not matter, and each press asks for the
  // dialog.
  const std::vector<Case> cases = {
      {0, true, "showAlertDialog showAlertDialog"},
      {1, true, "showWebView hideWebView"},
      {2, true, ""},
      {3, true, ""},
      {0, false, "showAlertDialog showAlertDialog"},
      {1, false, "showAlertDialog showAlertDialog"},
      {2, false, "showAlertDialog showAlertDialog"},
      {3, false, "showAlertDialog showAlertDialog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("exitPageAdType " + std::to_string(c.type) + (c.online ? " online" : " offline"));
    Engine::Reset();
    logs_.clear();
    Boot();
    Config().exitPageAdType = c.type;
    Hub().isInternetAvailable = c.online;
    // Starting up may already have called the plug-in, so only the calls after this mark are
    // compared.
    const std::size_t before = Plugin().calls().size();
    PressBack();
    if (c.type == 1 && c.online) {
      EXPECT_TRUE(Bridge().isWebViewShown);
    }
    PressBack();
    std::string seen;
    for (std::size_t i = before; i < Plugin().calls().size(); ++i) {
      // Cuts a recorded call at its bracket, which leaves the bare name and keeps the arguments
      // out of the comparison.
      const std::string& call = Plugin().calls()[i];
      seen += (seen.empty() ? "" : " ") + call.substr(0, call.find('('));
    }
    EXPECT_EQ(seen, c.expected);
    EXPECT_FALSE(Bridge().isWebViewShown);
    // No listener is connected to ShowExitPage in this test, so type 2 has nothing to show and
    // says so. Type 3 does nothing without logging it.
    EXPECT_EQ(Logged("exit page: nothing to show"), c.type == 2 && c.online);
  }
}

TEST_F(BridgeTest, ExitPageTypeTwoCallsTheEntitlementBridgesHook) {
  Boot();
  int shown = 0;
  NativeHooks::ShowExitPage.Connect([&] {
    ++shown;
    return true;
  });
  Config().exitPageAdType = 2;
  // One press reaches the listener once, and no dialog comes up beside it.
  PressBack();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(Plugin().dialog());
}

TEST_F(BridgeTest, EntriesOfEveryKindRunWithTheirArgument) {
  Boot();
  std::vector<std::string> ran;
  auto parameterized = std::make_shared<CallMethod>();
  // MethodType decides which function a press runs: this kind gets the stored parameter, and
  // GAMEOBJECTPARAM gets the object that sent the press.
  parameterized->MethodType = MethodType::PARAMETERIZED;
  parameterized->parameter = "shop";
  parameterized->function = [&](const std::string& p) { ran.push_back("param " + p); };
  auto withObject = std::make_shared<CallMethod>();
  withObject->MethodType = MethodType::GAMEOBJECTPARAM;
  withObject->functionGameObject = [&](GameObject& sender) {
    ran.push_back("object " + sender.name());
    // The press only runs an entry. Taking it off the stack is left to the function itself.
    Stack().PopTop();
  };
  // The entry appended last is on top. The first press therefore runs withObject, which pops
  // itself, and the next two both find the parameterized one.
  Stack().Append(parameterized);
  Stack().Append(withObject);
  PressBack();
  PressBack();
  // The parameterized entry did not pop itself, so it stays on top and runs again.
  PressBack();
  EXPECT_EQ(ran, (std::vector<std::string>{"object BTN_BACK", "param shop", "param shop"}));
  EXPECT_EQ(Stack().pages.size(), 1u);
  EXPECT_NE(SceneManager::Find("BTN_BACK"), nullptr);
}

TEST_F(BridgeTest, ExitDialogYesQuitsAndNoKeepsTheExitType) {
  Boot();
  // Offline, a back press leads to the dialog whatever exit page type is configured.
  Hub().isInternetAvailable = false;
  PressBack();
  ASSERT_TRUE(Plugin().AnswerDialog("no"));
  Deliver();
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_EQ(Bridge().nativeDialogType, NativeDialogType::EXITPAGE);
  EXPECT_FALSE(Plugin().dialog());
  // Answers are exact: anything but "yes" or "no" does nothing.
  Bridge().AlertCallback("YES");
  EXPECT_FALSE(Application::quitRequested());
  // The "no" closed the first dialog, so another press is needed before there is one to answer.
  PressBack();
  ASSERT_TRUE(Plugin().AnswerDialog("yes"));
  EXPECT_FALSE(Application::quitRequested());  // the answer arrives as a message, next frame
  Deliver();
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(BridgeTest, ShareAndRateDialogAnswers) {
  Boot();
  // Sharing from this dialog needs no particular app: the package is left empty and the text is
  // the game's store address.
  DesktopNativePlugin::Config().installedApps = {};
  Hub().ShowSharePopUp();
  Plugin().AnswerDialog("yes");
  Deliver();
  ASSERT_EQ(Plugin().shares().size(), 1u);
  EXPECT_EQ(Plugin().shares()[0].package, "");
  EXPECT_EQ(Plugin().shares()[0].text, "https://play.google.com/store/apps/details?id=com.deadlane.highway");

  Hub().ShowRatePopUp();
  EXPECT_EQ(DialogMessage(), "Please Rate this game");
  EXPECT_EQ(Plugin().dialog()->positive, "Rate US");
  Plugin().AnswerDialog("no");
  Deliver();
  EXPECT_TRUE(Application::OpenedURLs().empty());
  Hub().ShowRatePopUp();
  // This one answer both opens the store address and marks the game as rated.
  Plugin().AnswerDialog("yes");
  Deliver();
  EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{"market://details?id=com.deadlane.highway"});
  EXPECT_TRUE(GameDataHandler::Instance->GameData->isRated);
}

TEST_F(BridgeTest, SharingSendsEachTargetItsTextAndReportsMissingApps) {
  Boot();
  // The texts stand in the order Facebook, WhatsApp, Twitter, but the calls below go Facebook,
  // Twitter, WhatsApp, so texts handed out by call order would be noticed.
  Config().Share = {"fb text", "wa text", "tw text"};
  DesktopNativePlugin::Config().installedApps = {"com.facebook.katana", "com.whatsapp", "com.twitter.android",
                                                 "com.instagram.android"};
  Hub().NativeShare(NativeShare::FACEBOOK);
  Hub().NativeShare(NativeShare::TWITTER);
  Hub().NativeShare(NativeShare::WHATSAPP);
  Hub().NativeShare(NativeShare::INSTAGRAM);
  ASSERT_EQ(Plugin().shares().size(), 4u);
  EXPECT_EQ(Plugin().shares()[0].text, "fb text");
  EXPECT_EQ(Plugin().shares()[1].package, "com.twitter.android");
  EXPECT_EQ(Plugin().shares()[1].text, "tw text");
  EXPECT_EQ(Plugin().shares()[2].text, "wa text");
  EXPECT_EQ(Plugin().shares()[3].package, "com.instagram.android");
  EXPECT_EQ(Plugin().shares()[3].text, "fb text");  // no Instagram text of its own

  DesktopNativePlugin::Config().installedApps = {};
  const std::vector<std::pair<NativeShare, std::string>> missing = {
      {NativeShare::FACEBOOK, "Facebook App Not Installed"},
      {NativeShare::WHATSAPP, "WhatsApp Not Installed"},
      {NativeShare::TWITTER, "Twitter App Not Installed"},
      {NativeShare::INSTAGRAM, "Instagram App Not Installed"},
  };
  for (const auto& [target, message] : missing) {
    Hub().NativeShare(target);
    // The plug-in reports an absent app by message, so the toast appears only after delivery.
    Deliver();
    EXPECT_EQ(LastToast(), message);
  }
  const std::size_t toasts = Plugin().toastHistory().size();
  Bridge().OnShareAppNotFound("com.example.other");
  // A package that is none of the four share targets has no message of its own, and so brings no
  // toast.
  EXPECT_EQ(Plugin().toastHistory().size(), toasts);

  Hub().isInternetAvailable = false;
  const std::size_t calls = Calls("nativeShare");
  // Offline, the hub refuses before it asks the plug-in, so neither share call is recorded and the
  // player sees a toast instead.
  Hub().NativeShare(NativeShare::FACEBOOK);
  Hub().NativeShare(NativeShare::COMMON);
  EXPECT_EQ(Calls("nativeShare"), calls);
  EXPECT_EQ(Calls("nativeIntentShare"), 0u);
  EXPECT_EQ(LastToast(), "Internet Not Available");
}

TEST_F(BridgeTest, MessagesTheBridgeChoosesAreTranslated) {
  // Set before Boot, because the language is chosen while the game starts.
  Application::Settings().systemLanguage = "French";
  Boot();
  Hub().isInternetAvailable = false;
  Hub().NativeShare(NativeShare::FACEBOOK);
  EXPECT_EQ(LastToast(), "Internet non disponible");
  PressBack();
  EXPECT_EQ(DialogMessage(), "Voulez-vous quitter le jeu ?");
  EXPECT_EQ(Plugin().dialog()->positive, "Oui");
  // Texts handed in by callers and the spinner's texts go as they are.
  Hub().ShowPromoPage("Enter PromoCode", "Apply", "Cancel");
  EXPECT_EQ(DialogMessage(), "Enter PromoCode");
  EXPECT_TRUE(Plugin().dialog()->input);
  EXPECT_EQ(Bridge().nativeDialogType, NativeDialogType::PROMOPAGE);
  Hub().ShowLoading();
  EXPECT_TRUE(Plugin().loadingShown());
  EXPECT_EQ(Plugin().loadingTitle(), "Loading");
  EXPECT_EQ(Plugin().loadingMessage(), "Wait");
  Hub().DismissLoading();
  EXPECT_FALSE(Plugin().loadingShown());
}

TEST_F(BridgeTest, WebViewActions) {
  Boot();
  Bridge().ShowWebView();
  EXPECT_TRUE(Plugin().webViewShown());
  // The page's "no" ends the web view on both sides: the bridge clears its flag and the plug-in
  // hides the view.
  Plugin().WebViewAction("no");
  Deliver();
  EXPECT_FALSE(Bridge().isWebViewShown);
  EXPECT_FALSE(Plugin().webViewShown());

  // These calls go straight to the bridge, so they need no Deliver. "rateit" leads to this game's
  // own store page, while a text that is not a command is put after "id=" as it stands.
  Bridge().WebViewCallback("rateit");
  Bridge().WebViewCallback("com.vantor.zombiecity");
  // Whatever the page sends is one store address, and nothing beyond the store opens.
  Bridge().WebViewCallback("x; rm -rf ~ $(reboot)");
  EXPECT_EQ(Application::OpenedURLs(), (std::vector<std::string>{"market://details?id=com.deadlane.highway",
                                                                 "market://details?id=com.vantor.zombiecity",
                                                                 "market://details?id=x; rm -rf ~ $(reboot)"}));
  EXPECT_FALSE(Application::quitRequested());
  Bridge().WebViewCallback("close");
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(BridgeTest, CallsWithoutACallerReachThePlugInWithTheirArguments) {
  Boot();
  ServerDataHandler::Instance->CommonData.ExitPage = {"https://vantor.example/exit-landscape",
                                                      "https://vantor.example/exit-portrait"};
  Hub().isPotraitGame = true;
  // isPotraitGame picks the second of the two exit page addresses.
  Bridge().LoadWebView();
  EXPECT_EQ(Plugin().webViewUrl(), "https://vantor.example/exit-portrait");
  Bridge().HideIcon(5, 60);
  EXPECT_TRUE(Plugin().iconHidden());
  Bridge().UnHideIcon();
  EXPECT_FALSE(Plugin().iconHidden());
  Bridge().ShowAlertPromoCode(NativeDialogType::PROMOPAGE);
  ASSERT_TRUE(Plugin().dialog());
  EXPECT_EQ(Plugin().dialog()->message, "Enter PromoCode");
  EXPECT_EQ(Plugin().dialog()->positive, "Apply");
  EXPECT_TRUE(Plugin().dialog()->input);
  const std::vector<std::string> expected = {
      R"(showWebView("https://vantor.example/exit-portrait", "PluginManager"))", "hideIcon(5, 60)", "unHideIcon()",
      R"(showAlertDialog("Deadlane", "Enter PromoCode", "Apply", "Cancel", true))"};
  // This refers to the plug-in's live record, so later calls show up in it. The size has to be
  // copied before the notification calls for that reason.
  const auto& calls = Plugin().calls();
  ASSERT_GE(calls.size(), expected.size());
  // Compares only the end of the record, because calls made while booting come before it.
  EXPECT_EQ(std::vector<std::string>(calls.end() - static_cast<long>(expected.size()), calls.end()), expected);
  // Nothing native stands behind the notification calls.
  const std::size_t before = calls.size();
  Bridge().SetLocalNotification(1, 60000, "Come back");
  Bridge().CancelNotification(1);
  Bridge().CreateNotificationChannel("name", "description", "id");
  EXPECT_EQ(Plugin().calls().size(), before);
}

TEST_F(BridgeTest, WebViewStaysHiddenInTheSampleScenesAndOffline) {
  Boot();
  // The scene decides here: the game is online, yet no call reaches the plug-in in this scene,
  // while the same request works in "MainMenu" below.
  SceneManager::LoadScene("BaseScene");
  Engine::Frame(kFrame);
  Bridge().ShowWebView();
  EXPECT_FALSE(Bridge().isWebViewShown);
  EXPECT_EQ(Calls("showWebView"), 0u);

  SceneManager::LoadScene("MainMenu");
  Engine::Frame(kFrame);
  Bridge().ShowWebView();
  // The web view must be up at this point, or HideWebView would have nothing to leave alone.
  ASSERT_TRUE(Bridge().isWebViewShown);
  // Offline the web view is neither shown nor hidden.
  Hub().isInternetAvailable = false;
  Bridge().HideWebView();
  EXPECT_TRUE(Bridge().isWebViewShown);
  EXPECT_EQ(Calls("hideWebView"), 0u);
}

TEST_F(BridgeTest, PromoCodeWithoutInternetOrWithAWrongCodeGrantsNothing) {
  Boot();
  Config().Promo.PromoCode = "ZOMBIE50";
  struct Case {
    bool online;
    std::string configured;
    std::string typed;
    const char* toast;
  };
  const std::vector<Case> cases = {
      {false, "ZOMBIE50", "zombie50", "Internet Not Available"},
      {true, "ZOMBIE50", "ZOMBIE5", "Invalid PromoCode"},
      {true, "ZOMBIE50", "ZOMBIE50 ", "Invalid PromoCode"},
      // No code configured: an empty entry must not redeem it.
      {true, "", "", "Invalid PromoCode"},
      // Case is folded, accents are not dropped.
      {true, "ÉTÉ2024", "ete2024", "Invalid PromoCode"},
      // Text that is not UTF-8 matches nothing but the same bytes, and breaks nothing.
      {true, "\xC3\x89T\xC3\x89", "\xC3T\xC3", "Invalid PromoCode"},
      {true, "ZOMBIE50", "\xFF\xFEzombie50", "Invalid PromoCode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    Hub().isInternetAvailable = c.online;
    Config().Promo.PromoCode = c.configured;
    Hub().ShowPromoPage("Enter PromoCode", "Apply", "Cancel");
    Plugin().AnswerDialog(c.typed);
    Deliver();
    EXPECT_EQ(LastToast(), c.toast);
    EXPECT_FALSE(Logged("toast: Promo Code Applied Successfully"));
  }
}

TEST_F(BridgeTest, PromoCodeInAnotherLetterCaseIsAcceptedOnce) {
  Boot();
  Engine::Frame(kFrame);
  ASSERT_TRUE(GameDataHandler::Instance->GameData);
  // Letter case by Unicode's rules, in any script, both ways round.
  const std::pair<const char*, const char*> cases[] = {
      {"ZomBie50", "zombie50"}, {"ÉTÉ2024", "été2024"},   {"été2024", "ÉTÉ2024"},
      {"ЛЕТО", "лето"},         {"ΚΑΛΟ2024", "καλο2024"}, {"ＰＲＯＭＯ", "ｐｒｏｍｏ"},
  };
  for (const auto& [configured, typed] : cases) {
    SCOPED_TRACE(std::string(configured) + " typed " + typed);
    GameDataHandler::Instance->GameData->isPromoCodeApplied = false;
    Config().Promo = {true, 100, configured};
    logs_.clear();
    Bridge().PromoCallback(typed);
    EXPECT_EQ(LastToast(), "Promo Code Applied Successfully");
    EXPECT_TRUE(Logged("toast: Promo Code Applied Successfully"));  // the hub's own toast
    EXPECT_TRUE(GameDataHandler::Instance->GameData->isPromoCodeApplied);
    logs_.clear();
    Bridge().PromoCallback(configured);
    EXPECT_EQ(LastToast(), "Promo Code is valid for one time");
    EXPECT_FALSE(Logged("toast: Promo Code Applied Successfully"));
  }
}

TEST_F(BridgeTest, ArchitectureIsTheFirstThreeLettersOfTheSystemsArchitecture) {
  Boot();
  utsname name{};
  ASSERT_EQ(::uname(&name), 0);
  // For example, "x86_64" is expected as "X86" and "aarch64" as "AAR".
  std::string expected = std::string(name.machine).substr(0, 3);
  // toupper is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Bridge().GetArchitecture(), expected);
}

TEST_F(BridgeTest, PlugInCallsBeforeTheBridgeStartedAreRefusedAndLogged) {
  auto& object = SceneManager::CreateObject("PluginManager");
  // Put together by hand without Boot, so that the bridge exists but has not started and holds no
  // plug-in.
  auto& bridge = object.AddComponent<VantorLibHandler_Vantor>();
  bridge.ShowToast("early");
  EXPECT_FALSE(bridge.IsGameAlreadyInstalled("com.whatsapp"));
  // The log names the plug-in's own method, showMessage, and not the bridge's ShowToast.
  EXPECT_TRUE(Logged("showMessage before the plug-in exists", LogLevel::Error));
  // Registration has to come before the frame in which the bridge starts, since that is when it
  // gets its plug-in.
  DesktopNativePlugin::Register();
  DesktopNativePlugin::Config().installedApps = {"com.whatsapp"};
  Engine::Frame(kFrame);  // the bridge starts
  EXPECT_TRUE(bridge.IsGameAlreadyInstalled("com.whatsapp"));
  EXPECT_FALSE(bridge.IsGameAlreadyInstalled("com.facebook.katana"));
  // The plug-in sends its messages to an object by name, so it must have been given the name of
  // the object that carries the bridge.
  EXPECT_EQ(DesktopNativePlugin::Active()->receiver(), "PluginManager");
}

TEST_F(BridgeTest, TheWebViewsCloseSavesTheGameDataBeforeQuitting) {
  Boot();
  ASSERT_TRUE(GameDataHandler::Instance->GameData);
  GameDataHandler::Instance->GameData->isRated = true;
  const std::string path = GameConstants_Vantor::LocalGameDataPath();
  // The change is only in memory so far. Without this check, finding it in the file later would
  // not show that closing wrote it.
  EXPECT_EQ(GameDataHandler::Instance->getLocalGameData(path).find("\"isRated\":true"), std::string::npos);
  Bridge().ShowWebView();
  Plugin().WebViewAction("close");
  Deliver();
  EXPECT_TRUE(Application::quitRequested());
  // Saved at once, not only by the quit hooks that run after the frame.
  EXPECT_NE(GameDataHandler::Instance->getLocalGameData(path).find("\"isRated\":true"), std::string::npos);
}

}  // namespace
