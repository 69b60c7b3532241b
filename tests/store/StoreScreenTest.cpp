// The desktop store's confirm dialog: shown while a purchase waits for the player, and its
// buttons answer the store; the app is paused while it shows, as under the store's own screen.

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIText.h"
#include "platform/store/DesktopStoreScreen.h"
#include "tests/store/StoreFixture.h"

namespace {

// Drives the desktop store's confirm dialog through a booted game: a purchase requested from the
// hub stays pending, the screen component shows it, and a pressed button sends the answer back to
// the store. Frames have to run between these steps, since the dialog and the purchase result are
// checked only after the engine has advanced.
class StoreScreenTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    WriteStore(nlohmann::json::array());
    // Boot copies this setting into the store it creates, so it has to be set first.
    confirm_ = purchasing::DesktopStore::Confirm::Dialog;
    Boot();
    // The fixture has no probe and the hub starts offline, so the test switches the connection on
    // itself.
    Hub().isInternetAvailable = true;
    auto& holder = engine::SceneManager::CreateObject("DesktopStoreScreen");
    holder.AddComponent<DesktopStoreScreen>().store = store_;
    Frame();
  }
  engine::GameObject* Find(const std::string& name) const { return engine::SceneManager::Find(name); }
  // A missing object or text yields "?", so a comparison fails with a readable message instead of
  // dereferencing null.
  std::string TextOf(const std::string& name) const {
    engine::GameObject* g = Find(name);
    auto* t = g ? g->GetComponentInChildren<engine::UIText>() : nullptr;
    return t ? t->text() : "?";
  }
  void Press(const std::string& name) { Find(name)->GetComponent<engine::Button>()->Click(); }
};

TEST_F(StoreScreenTest, APurchaseWaitingForThePlayerShowsItsProductAndPrice) {
  EXPECT_EQ(Find("StoreConfirmDialog"), nullptr);
  Hub().PurchaseProduct(0, PluginManager::InAppPriceType::Normal);
  Frame();
  ASSERT_NE(Find("StoreConfirmDialog"), nullptr);
  EXPECT_EQ(TextOf("StoreConfirmTitle"), "Remove ads");
  EXPECT_EQ(TextOf("StoreConfirmPrice"), "$2.99");
  Press("StoreConfirmBuy");
  Frame();
  EXPECT_TRUE(Record().NoadsPurchased);
  Frame();
  EXPECT_EQ(Find("StoreConfirmDialog"), nullptr);
}

// Cancel comes first because it leaves the product unowned, so the second pass can request the
// same product again.
TEST_F(StoreScreenTest, TheAppIsPausedWhileTheDialogShows) {
  for (const char* answer : {"StoreConfirmCancel", "StoreConfirmBuy"}) {
    SCOPED_TRACE(answer);
    EXPECT_FALSE(engine::Application::isPaused());
    Hub().PurchaseProduct(0, PluginManager::InAppPriceType::Normal);
    Frame();
    EXPECT_TRUE(engine::Application::isPaused());
    Press(answer);
    Frame();
    Frame();
    EXPECT_FALSE(engine::Application::isPaused());
  }
}

TEST_F(StoreScreenTest, CancelClosesTheDialogAndGrantsNothing) {
  Hub().PurchaseProduct(0, PluginManager::InAppPriceType::Normal);
  Frame();
  Press("StoreConfirmCancel");
  Frame();
  Frame();
  EXPECT_FALSE(Record().NoadsPurchased);
  EXPECT_FALSE(Store().pending());
  EXPECT_EQ(Find("StoreConfirmDialog"), nullptr);
  EXPECT_TRUE(Logged("failed: UserCancelled"));
}

// Return buys and Esc cancels, as on a desktop dialog, and the key stays with the dialog.
TEST_F(StoreScreenTest, ReturnBuysAndEscCancelsWithoutReachingTheGame) {
  struct Case {
    engine::KeyCode key;
    bool bought;
  };
  for (const Case c : {Case{engine::KeyCode::Escape, false}, Case{engine::KeyCode::Return, true}}) {
    SCOPED_TRACE(c.bought ? "Return" : "Esc");
    Hub().PurchaseProduct(0, PluginManager::InAppPriceType::Normal);
    Frame();
    ASSERT_NE(Find("StoreConfirmDialog"), nullptr);
    engine::Input::SetKey(c.key, true);
    Frame();
    EXPECT_FALSE(engine::Input::GetKey(c.key)) << "the game sees the key";
    engine::Input::SetKey(c.key, false);
    Frame();
    Frame();
    EXPECT_EQ(Record().NoadsPurchased, c.bought);
    EXPECT_FALSE(Store().pending());
    EXPECT_EQ(Find("StoreConfirmDialog"), nullptr);
  }
  // With the dialog gone the key is the game's.
  engine::Input::SetKey(engine::KeyCode::Escape, true);
  Frame();
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Escape));
  engine::Input::SetKey(engine::KeyCode::Escape, false);
  Frame();
}

}  // namespace
