// Where presses and keys land on the desktop native plug-in's screens: the dialog's buttons
// and its text field, the exit web view's actions, and the spinner and dialog keeping presses
// from the game beneath. Pixel-free: hits come from the engine's raycaster. And how the dialog
// and the web view fit each window shape, as the renderer draws them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/java/JavaRuntime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRaycaster.h"
#include "platform/native/DesktopNativePlugin.h"
#include "platform/native/DesktopNativeScreen.h"
#include "tests/app/TextFit.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/InterfaceQueries.h"
#include "tests/support/UiElement.h"

using namespace engine;
using testsupport::ControlAt;

namespace {

// Records what the plug-in sends back to the game.
class Receiver : public Component {
 public:
  std::vector<std::string> heard;
  void Awake() override {
    for (const char* method : {"AlertCallback", "PromoCallback", "WebViewCallback"}) {
      RegisterMessage(method,
                      [this, method](const std::string& arg) { heard.push_back(std::string(method) + ":" + arg); });
    }
  }
};

// What the game behind the screens sees of the keys.
class KeyWatcher : public Component {
 public:
  std::vector<std::string> seen;
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKey(KeyCode::Escape)) seen.push_back("Escape");
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKey(KeyCode::Return)) seen.push_back("Return");
  }
};

class NativeScreenLayoutTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(1280, 720);
    SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
    screen_ = &SceneManager::CreateObject("DesktopNativeScreen").AddComponent<DesktopNativeScreen>();
    receiver_ = &SceneManager::CreateObject("PluginManager").AddComponent<Receiver>();
    ui_test::AddScreenWidePage(plays_);
    plugin_ = std::make_unique<DesktopNativePlugin>();
    plugin_->Call("Initilize", {"PluginManager"});
    Step();
  }
  void TearDown() override {
    plugin_.reset();
    EngineTest::TearDown();
  }

  // A frame, and the plug-in's answers delivered as the running game's frames deliver them.
  static void Step() {
    Engine::Frame(1.0f / 60);
    JavaRuntime::DeliverMessages();
  }
  static void Tap(Vector2 p) { ui_test::Tap(p, Step); }
  void Dialog(const std::string& message, const std::string& yes, const std::string& no, bool input) {
    plugin_->Call("showAlertDialog", {"Deadlane", message, yes, no, input});
    Step();
  }

  DesktopNativeScreen* screen_ = nullptr;
  Receiver* receiver_ = nullptr;
  std::unique_ptr<DesktopNativePlugin> plugin_;
  int plays_ = 0;
};

// The dialog card is 620 × 300 in the middle; its buttons 160 × 56, 20 in from the right and
// the bottom, the negative one left of the positive.
constexpr Vector2 kPositive{640 + 310 - 20 - 80, 360 - 150 + 20 + 28};
constexpr Vector2 kNegative{640 + 310 - 200 - 80, 360 - 150 + 20 + 28};

TEST_F(NativeScreenLayoutTest, AnAlertDialogTakesItsButtonsAndNothingBeneathIt) {
  EXPECT_EQ(ControlAt({640, 360}), "PlayButton");
  Dialog("Do you want to exit", "Yes", "No", false);
  EXPECT_EQ(ControlAt(kPositive), "NativeDialogPositive");
  EXPECT_EQ(ControlAt(kNegative), "NativeDialogNegative");
  EXPECT_EQ(ControlAt({640, 360}), "") << "the card";
  EXPECT_EQ(ControlAt({50, 50}), "") << "the dimmed screen";
  Tap({50, 50});
  EXPECT_EQ(plays_, 0);
  Tap(kNegative);
  EXPECT_EQ(receiver_->heard, std::vector<std::string>{"AlertCallback:no"});
  EXPECT_FALSE(plugin_->dialog().has_value());
  Step();
  EXPECT_EQ(ControlAt({640, 360}), "PlayButton") << "closed with its answer";

  // Without a negative label the dialog offers one button only.
  Dialog("Update ready", "Update", "", false);
  EXPECT_EQ(ControlAt(kNegative), "");
  Tap(kPositive);
  EXPECT_EQ(receiver_->heard.back(), "AlertCallback:yes");
}

// As on a desktop: Return presses a dialog's positive button and Esc its negative one, and the
// key goes no further, so the game's back key does not put its exit question over the dialog.
TEST_F(NativeScreenLayoutTest, ReturnAndEscAnswerTheDialogAndNeverReachTheGame) {
  auto& game = SceneManager::CreateObject("Game").AddComponent<KeyWatcher>();
  struct Case {
    const char* message;
    const char* yes;
    const char* no;
    bool input;
    KeyCode key;
    const char* heard;  // nullptr: nothing sent back
    bool stillOpen;
  };
  const Case cases[] = {
      {"Share with your friends", "Share", "Cancel", false, KeyCode::Escape, "AlertCallback:no", false},
      {"Please Rate this game", "Rate US", "Cancel", false, KeyCode::Return, "AlertCallback:yes", false},
      {"Do you want to exit", "Yes", "No", false, KeyCode::Escape, "AlertCallback:no", false},
      {"Do you want to exit", "Yes", "No", false, KeyCode::Return, "AlertCallback:yes", false},
      {"Enter PromoCode", "Apply", "Cancel", true, KeyCode::Escape, nullptr, false},
      {"Update ready", "Update", "", false, KeyCode::Escape, nullptr, true},  // no negative button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + (c.key == KeyCode::Escape ? " / Esc" : " / Return"));
    receiver_->heard.clear();
    game.seen.clear();
    Dialog(c.message, c.yes, c.no, c.input);
    Input::SetKey(c.key, true);
    Step();
    Step();  // held on
    Input::SetKey(c.key, false);
    Step();
    EXPECT_EQ(game.seen, std::vector<std::string>{}) << "the key reached the game";
    EXPECT_EQ(receiver_->heard, c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{});
    EXPECT_EQ(plugin_->dialog().has_value(), c.stillOpen);
    if (c.stillOpen) Tap(kPositive);
  }
  // With no dialog open the keys are the game's again.
  game.seen.clear();
  Input::PressKey(KeyCode::Escape);
  Step();
  Step();
  EXPECT_EQ(game.seen, std::vector<std::string>{"Escape"});
}

TEST_F(NativeScreenLayoutTest, ThePromoDialogTakesTypedTextAndSendsIt) {
  Dialog("Enter PromoCode", "Apply", "Cancel", true);
  Input::AddInputText("SPR");
  Step();
  Input::AddInputText("ING\x01-2é");  // a control character is not taken
  Step();
  EXPECT_EQ(screen_->typed(), "SPRING-2é");
  Input::PressKey(KeyCode::Backspace);
  Step();
  Step();
  EXPECT_EQ(screen_->typed(), "SPRING-2");
  for (int i = 0; i < 10; ++i) {
    Input::AddInputText("0123456789");
    Step();
  }
  EXPECT_EQ(screen_->typed().size(), DesktopNativeScreen::kMaxTyped);
  Input::PressKey(KeyCode::Return);
  Step();
  ASSERT_EQ(receiver_->heard.size(), 1u);
  EXPECT_EQ(receiver_->heard[0].rfind("PromoCallback:SPRING-2", 0), 0u);

  // A new dialog starts with an empty field; Cancel sends nothing back.
  Dialog("Enter PromoCode", "Apply", "Cancel", true);
  EXPECT_EQ(screen_->typed(), "");
  Input::AddInputText("X");
  Step();
  Tap(kNegative);
  EXPECT_EQ(receiver_->heard.size(), 1u);
  EXPECT_FALSE(plugin_->dialog().has_value());
}

TEST_F(NativeScreenLayoutTest, TheWebViewOffersItsActionsAndTheSpinnerHoldsPressesBack) {
  plugin_->Call("showWebView", {});
  Step();
  struct Case {
    Vector2 at;
    std::string control;
  };
  const Case cases[] = {
      {{640 - 260, 360 - 60}, "NativeWebViewClose"},
      {{640, 360 - 60}, "NativeWebViewNo"},
      {{640 + 260, 360 - 60}, "NativeWebViewRate"},
      {{640, 600}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ControlAt(c.at), c.control) << c.at.x << "," << c.at.y;
  Tap({640 + 260, 360 - 60});
  EXPECT_EQ(receiver_->heard, std::vector<std::string>{"WebViewCallback:rateit"});
  plugin_->Call("hideWebView", {});
  plugin_->Call("showLoading", {"Loading", "Wait"});
  Step();
  EXPECT_EQ(ControlAt({640, 360}), "");
  EXPECT_EQ(ControlAt({20, 20}), "");
  plugin_->Call("dismissLoading", {});
  plugin_->Call("showMessage", {"Network Not Available"});
  Step();
  EXPECT_EQ(ControlAt({640, 80 + 26}), "PlayButton") << "a toast takes no presses";
}

// In every window shape the dialog and the web view keep their texts and buttons on the screen,
// the dialog's card scaled down and the web view's actions in a column where a row has no room.
TEST_F(NativeScreenLayoutTest, TheDialogAndTheWebViewFitEveryWindowShape) {
  const std::pair<const char*, std::function<void()>> screens[] = {
      {"the promo dialog", [this] { Dialog("Enter PromoCode", "Apply", "Cancel", true); }},
      {"the web view",
       [this] {
         plugin_->Call("showWebView", {});
         Step();
       }},
  };
  for (const auto& [name, open] : screens) {
    open();
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{540, 960}}) {
      Screen::SetSize(w, h);
      Step();
      for (const std::string& fault : screentest::TextsThatDoNotFit(w, h, h > w ? 14 : 0))
        ADD_FAILURE() << name << " at " << w << "x" << h << ": " << fault;
    }
    Screen::SetSize(1280, 720);
    Step();
    plugin_->Call("hideWebView", {});
    if (plugin_->dialog()) Tap(kNegative);
  }
}

}  // namespace
