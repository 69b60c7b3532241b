// The friends screen as the scene content builds it: log in with its button, load the
// friends who play and their requests, and take the first friend's gift.

#include <gtest/gtest.h>

#include "app/scenes/SocialContent.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "social/FacebookFriendsHandler.h"
#include "social/FacebookRequestFriendsHandler.h"
#include "social/UserItem.h"
#include "tests/social/SocialFixture.h"

namespace {

class FriendsSceneTest : public SocialTest {
 protected:
  // Clicks the named control directly, without the raycaster, as a toggle if it has one and
  // otherwise as a button. A failed ASSERT here leaves only this helper; the test itself goes on.
  static void Press(const char* name) {
    engine::GameObject* g = engine::SceneManager::Find(name);
    ASSERT_TRUE(g) << name;
    if (auto* toggle = g->GetComponent<engine::Toggle>()) {
      toggle->Click();
    } else {
      ASSERT_TRUE(g->GetComponent<engine::Button>()) << name;
      g->GetComponent<engine::Button>()->Click();
    }
  }
  // Rows come in the order of the content's children, which the test expects to match the order of
  // the profile's friends.
  std::vector<UserItem*> Rows() const {
    std::vector<UserItem*> rows;
    engine::GameObject* content = FacebookFriendsHandler::Instance->Content.Get();
    for (auto* child : content->transform().children()) rows.push_back(child->gameObject().GetComponent<UserItem>());
    return rows;
  }
};

TEST_F(FriendsSceneTest, LogInLoadTheFriendsAndTakeAGift) {
  // The login is answered by itself with a yes and no delay, so two frames after the press are
  // enough.
  fbSettings_.loginAnswer = "accept";
  fbSettings_.loginAnswerSeconds = 0;
  fbSettings_.profile.friends = {{"11", "Avery Stone"}, {"12", "Jordan Vale"}, {"13", "Sam Reyes"}};
  // Avery has sent a gift, Jordan asks for one and Sam has no request. The first row must
  // therefore offer Receive but not Send, and the second Send.
  fbSettings_.profile.appRequests = nlohmann::json::array({
      {{"id", "5101"}, {"data", "give"}, {"from", {{"id", "11"}, {"name", "Avery Stone"}}}},
      {{"id", "5102"}, {"data", "ask"}, {"from", {{"id", "12"}, {"name", "Jordan Vale"}}}},
  });
  BootSocial([](engine::Scene& s) { SocialContent::BuildFriendsScene(s); });
  ASSERT_TRUE(FacebookRequestFriendsHandler::Instance);
  Press("FriendsLogin");
  Frames(2);
  EXPECT_FALSE(engine::SceneManager::Find("FriendsLogin"));  // hidden once logged in
  Press("FriendsLoad");
  Frames(3);
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->Name->text(), "Avery Stone");
  EXPECT_TRUE(rows[0]->ReceiveButton->interactable());
  EXPECT_FALSE(rows[0]->SendButton->interactable());
  EXPECT_TRUE(rows[1]->SendButton->interactable());
  // One row under another.
  EXPECT_GT(engine::RectTransform::Of(rows[0]->gameObject()).anchoredPosition().y,
            engine::RectTransform::Of(rows[1]->gameObject()).anchoredPosition().y);
  // Taking the gift must log a line naming its request, 5101, at error level, and switch the
  // button off at once so that the same gift cannot be taken twice.
  rows[0]->ReceiveButton->Click();
  EXPECT_TRUE(Logged("5101", engine::LogLevel::Error));
  EXPECT_FALSE(rows[0]->ReceiveButton->interactable());
  Press("FriendsSelectAll");
  // Select all takes in Sam as well: a friend needs no open request to be selected.
  EXPECT_EQ(FacebookRequestFriendsHandler::Instance->selectedFriends, (std::vector<std::string>{"11", "12", "13"}));
}

}  // namespace
