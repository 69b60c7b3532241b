#include <gtest/gtest.h>

#include <cmath>

#include "app/scenes/SceneContent.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "native/NativeHooks.h"
#include "native/ToastPopupScript.h"
#include "tests/native/ClosablePage.h"
#include "tests/native/NativeFixture.h"

using namespace engine;

namespace {

using Page = ClosablePage;

class StackAndToastTest : public NativeTest {
 protected:
  void BootWithToastPanel(std::function<void(Scene&)> menu = nullptr) {
    Boot(std::move(menu), [](Scene& s, GameObject& hub) {
      hub.GetComponent<PluginManager>()->toastPopUp = &SceneContent::BuildToastPanel(s);
    });
  }
  float PanelY() const { return RectTransform::Of(ToastPopupScript::Instance->gameObject()).anchoredPosition().y; }
  std::string PanelText() const {
    return ToastPopupScript::Instance->gameObject().GetComponentInChildren<UIText>(true)->text();
  }
};

TEST_F(StackAndToastTest, ShowingAPageAgainWhileItsEntryIsOnTopPushesNothing) {
  Page* page = nullptr;
  Boot([&](Scene& s) {
    auto& g = s.CreateObject("Shop");
    g.SetActive(false);
    page = &g.AddComponent<Page>();
  });
  auto below = std::make_shared<CallMethod>();
  Stack().Append(below);
  page->gameObject().SetActive(true);
  page->gameObject().SetActive(false);  // hidden without closing: its entry stays on top
  page->gameObject().SetActive(true);
  ASSERT_EQ(Stack().pages.size(), 2u);
  EXPECT_EQ(Stack().Top(), page->callMethod);
  PressBack();
  EXPECT_EQ(page->closed, 1);
  EXPECT_EQ(Stack().pages, std::vector<std::shared_ptr<CallMethod>>{below});
  // Shown again once another entry is on top: a new entry of its own.
  auto first = page->callMethod;
  page->gameObject().SetActive(true);
  EXPECT_EQ(Stack().pages.size(), 2u);
  // `first` keeps the old entry alive, so its address cannot be reused and a different pointer
  // proves a new entry.
  EXPECT_NE(page->callMethod, first);
  // Closing with an empty stack removes nothing.
  Stack().pages.clear();
  page->Close();
  EXPECT_TRUE(Stack().pages.empty());
}

TEST_F(StackAndToastTest, AnEntryWhosePageWasUnloadedRemovesItselfOnTheBackKey) {
  Boot([](Scene& s) { s.CreateObject("Shop").AddComponent<Page>(); });
  Engine::Frame(kFrame);
  ASSERT_EQ(Stack().pages.size(), 1u);
  SceneManager::LoadScene("BaseScene");
  Engine::Frame(kFrame);
  // The stack lives with the hub and outlasts the menu scene. This press is spent on the stale
  // entry, so no dialog opens until the next one.
  PressBack();
  EXPECT_TRUE(Stack().pages.empty());
  EXPECT_FALSE(Plugin().dialog());
  EXPECT_TRUE(Logged("the page of the top entry is gone", LogLevel::Warning));
  Hub().isInternetAvailable = false;
  PressBack();
  EXPECT_TRUE(Plugin().dialog());
}

TEST_F(StackAndToastTest, ToastSlidesInAfterHalfASecondAndOutAfterTwo) {
  BootWithToastPanel();
  ASSERT_NE(ToastPopupScript::Instance, nullptr);
  Hub().ShowToast("first");
  EXPECT_EQ(PanelText(), "first");
  EXPECT_TRUE(Plugin().toastHistory().empty());  // the panel, not the native toast
  const double start = Time::timeAsDouble();
  // Only steps forward, so times must be asked for in rising order. The 1e-6 keeps rounding in the
  // summed frames from costing an extra frame.
  auto at = [&](double t) {
    while (Time::timeAsDouble() - start < t - 1e-6) Engine::Frame(0.05f);
    return PanelY();
  };
  EXPECT_FLOAT_EQ(at(0.5), -250.0f);
  float rising = at(0.75);
  EXPECT_GT(rising, -250.0f);
  // Halfway through a half-second slide of 500 units the standard OutBack curve is at about 1.09,
  // which puts the panel near 294, already past its rest at 250.
  EXPECT_LT(rising, 250.0f + 60.0f);
  EXPECT_GT(at(0.9), 250.0f);  // OutBack overshoots before it settles
  EXPECT_NEAR(at(1.0), 250.0f, 1e-3);
  // A second toast a second after the first: the panel stays up.
  Hub().ShowToast("second");
  EXPECT_EQ(PanelText(), "second");
  // The second slide-in falls between 1.5 and 2.0 s and goes from 250 to 250, so nothing moves.
  for (double t = 1.05; t <= 2.0 + 1e-9; t += 0.05) EXPECT_NEAR(at(t), 250.0f, 1e-3) << t;
  // The first slide-out still starts at 2.0 s; the second slide-out finds the panel down.
  EXPECT_GT(at(2.2), 250.0f);  // InBack first backs up
  float falling = at(2.4);
  EXPECT_LT(falling, 250.0f);
  EXPECT_GT(falling, -250.0f);
  for (double t = 2.5; t <= 3.6 + 1e-9; t += 0.05) EXPECT_NEAR(at(t), -250.0f, 1e-3) << t;
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(StackAndToastTest, TheEntitlementBridgeComposesThePanelsTextWhenItIsThere) {
  BootWithToastPanel();
  NativeHooks::ToastContent.Connect([](const std::string& msg) {
    ToastPopupScript::Instance->gameObject().GetComponentInChildren<UIText>(true)->SetText("composed " + msg);
    // True reports that the text is set, so the plain message is not written over it.
    return true;
  });
  Hub().ShowToast("100 Coins Added Successfully");
  EXPECT_EQ(PanelText(), "composed 100 Coins Added Successfully");
  // One toast creates its slide-in and its delayed slide-out together.
  EXPECT_EQ(Tweens::ActiveCount(), 2);
}

TEST_F(StackAndToastTest, WithoutThePanelToastsAreNativeAndTheToastStandsStillWithoutTheHub) {
  Boot();
  Hub().ShowToast("native one");
  EXPECT_EQ(LastToast(), "native one");
  // The panel alone, without a hub that names it: no animation.
  auto& canvas = SceneManager::CreateObject("Canvas");
  auto& panel = SceneManager::CreateObject("Panel");
  panel.transform().SetParent(&canvas.transform());
  auto& rt = panel.AddComponent<RectTransform>();
  rt.SetAnchoredPosition({0, ToastPopupScript::kHiddenY});
  auto& script = panel.AddComponent<ToastPopupScript>();
  script.ShowToast();
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // Past both slides: the panel never moved and is still there.
  Engine::RunFrames(
      static_cast<int>(std::ceil((ToastPopupScript::kSlideOutDelay + ToastPopupScript::kSlideSeconds) / kFrame)) + 2,
      kFrame);
  EXPECT_EQ(rt.anchoredPosition().y, ToastPopupScript::kHiddenY);
  EXPECT_EQ(rt.anchoredPosition().x, 0.0f);
  EXPECT_TRUE(panel.activeSelf());
}

TEST_F(StackAndToastTest, TheFirstPanelStaysAndALaterCopyRemovesItsOwnParent) {
  BootWithToastPanel([](Scene& s) { SceneContent::BuildToastPanel(s); });
  ToastPopupScript* first = ToastPopupScript::Instance;
  Engine::Frame(kFrame);
  SceneManager::LoadScene("MainMenu");
  Engine::RunFrames(2, kFrame);
  EXPECT_EQ(ToastPopupScript::Instance, first);
  int canvases = 0;
  // Both scenes are searched, since a copy that removed only itself would leave its empty canvas
  // behind.
  for (auto& object : SceneManager::GetActiveScene().objects()) canvases += object->name() == "ToastCanvas";
  for (auto& object : SceneManager::PersistentScene().objects()) canvases += object->name() == "ToastCanvas";
  EXPECT_EQ(canvases, 1);
  // A toast whose panel object was destroyed mid-slide stops with it.
  Hub().ShowToast("gone");
  // This is one second in, with the slide-out still due at 2.0 s; the 40 frames after the
  // destruction go well past its end.
  Engine::RunFrames(20, 0.05f);
  Object::Destroy(first->gameObject());
  Engine::Frame(kFrame);
  Engine::RunFrames(40, 0.05f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
