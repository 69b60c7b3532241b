/*
 * Exercises the friends screen: filing app requests by friend, building the list rows, selecting
 * friends and following a login. BootScreen() builds the screen and the list as separate objects;
 * the tests invoke the static OnFacebookFriendsLoaded event by hand, and the list answers it with
 * rows. Requests are divided before the friends arrive, because the buttons of a row depend on
 * what is filed for its friend. The row check boxes and the select-all toggle both end up in the
 * screen's selectedFriends.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "social/FacebookFriendsHandler.h"
#include "social/FacebookRequestFriendsHandler.h"
#include "social/UserItem.h"
#include "tests/social/SocialFixture.h"

using engine::GameObject;

namespace {

// The sender's name is made from the id, so "1" becomes "Friend 1", and the kind is stored exactly
// as given, including its case.
AppRequest Request(const std::string& id, const std::string& from, const std::string& kind) {
  AppRequest r;
  r.id = id;
  r.from = {"Friend " + from, from};
  r.data = kind;
  return r;
}

// The friends screen in the menu: its controller with the login and request buttons, the
// select-all toggle and the ask button, and the list with a row template.
class FriendsTest : public SocialTest {
 protected:
  void BootScreen() {
    BootSocial([this](engine::Scene& s) {
      auto& screenObject = s.CreateObject("FriendsScreen");
      screen_ = &screenObject.AddComponent<FacebookRequestFriendsHandler>();
      login_ = &s.CreateObject("LoginButton");
      login_->transform().SetParent(&screenObject.transform());
      request_ = &s.CreateObject("RequestButton");
      request_->transform().SetParent(&screenObject.transform());
      // The screen starts with the login button shown and this one hidden; a successful login
      // swaps them.
      request_->SetActive(false);
      auto& all = s.CreateObject("SelectAll").AddComponent<engine::Toggle>();
      // This toggle and the ask button start disabled, so finding them enabled later proves that
      // the loaded friends did it.
      all.SetInteractable(false);
      screen_->SelectAll = &all;
      auto& ask = s.CreateObject("AskSelected").AddComponent<engine::Button>();
      ask.SetInteractable(false);
      screen_->AskSelectedButton = &ask;
      screen_->m_FacebookLoginButton = login_;
      screen_->m_FacebookRequestButton = request_;

      auto& listObject = s.CreateObject("FriendsList");
      list_ = &listObject.AddComponent<FacebookFriendsHandler>();
      content_ = &s.CreateObject("Content");
      content_->transform().SetParent(&listObject.transform());
      list_->Content = content_;
      // The template's build function links the item to the children made in the same run, so each
      // row works on its own texts and buttons.
      list_->ItemTemplate = engine::Prefab("UserItem", [](GameObject& root) {
        auto& item = root.AddComponent<UserItem>();
        auto& name = engine::Prefab::CreateChild(root, "Name");
        item.Name = &name.AddComponent<engine::UIText>();
        item.checkBox = &engine::Prefab::CreateChild(root, "CheckBox").AddComponent<engine::Toggle>();
        auto& send = engine::Prefab::CreateChild(root, "Send").AddComponent<engine::Button>();
        // Both row buttons start disabled, so an enabled one shows that a matching request was
        // found.
        send.SetInteractable(false);
        item.SendButton = &send;
        auto& receive = engine::Prefab::CreateChild(root, "Receive").AddComponent<engine::Button>();
        receive.SetInteractable(false);
        item.ReceiveButton = &receive;
      });
    });
  }
  // Follows the order of the children under Content, so an index matches the order in which rows
  // were added.
  std::vector<UserItem*> Rows() const {
    std::vector<UserItem*> rows;
    for (auto* child : content_->transform().children()) rows.push_back(child->gameObject().GetComponent<UserItem>());
    return rows;
  }
  FacebookFriends Friends(std::initializer_list<const char*> ids) {
    FacebookFriends f;
    for (const char* id : ids) f.data.push_back({std::string("Friend ") + id, id});
    return f;
  }

  FacebookRequestFriendsHandler* screen_ = nullptr;
  FacebookFriendsHandler* list_ = nullptr;
  GameObject* content_ = nullptr;
  GameObject* login_ = nullptr;
  GameObject* request_ = nullptr;
};

TEST_F(FriendsTest, RequestsAreFiledByKindAndSenderAndUnknownKindsAreNot) {
  BootScreen();
  AppRequests requests;
  requests.data = {Request("a1", "1", "ask"), Request("g1", "1", "give"), Request("e1", "2", ""),
                   Request("x1", "2", "Ask"), Request("a2", "3", "ask"),  Request("g2", "1", "give")};
  screen_->DivideAppRequestByFriend(requests);
  auto& by = screen_->AppRequestsByFriend;
  // Six requests come from three senders. Sender 1 has one ask and two gives, sender 2 has one
  // without a kind, and sender 3 has one ask. The request x1 adds no further entry, since its
  // sender is already there.
  ASSERT_EQ(by.size(), 3u);
  EXPECT_EQ(by["1"].asks.size(), 1u);
  EXPECT_EQ(by["1"].gives.size(), 2u);
  EXPECT_EQ(by["2"].empty.size(), 1u);
  EXPECT_TRUE(by["2"].asks.empty());  // "Ask" is no kind this game knows
  EXPECT_EQ(by["3"].asks[0].id, "a2");
}

TEST_F(FriendsTest, LoadedFriendsBecomeRowsWithTheirButtonsEnabledByTheirRequests) {
  BootScreen();
  AppRequests requests;
  requests.data = {Request("a1", "1", "ask"), Request("g1", "2", "give")};
  screen_->DivideAppRequestByFriend(requests);
  FacebookRequestFriendsHandler::OnFacebookFriendsLoaded.Invoke(Friends({"1", "2", "3"}));
  // Gives the new rows a frame to start before they are read.
  Frames(1);
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(screen_->SelectAll->interactable());
  EXPECT_TRUE(screen_->AskSelectedButton->interactable());
  // Friend 1 asked, so its send button is enabled. Friend 2 gave, so its receive button is. Friend
  // 3 has no request and gets neither.
  const struct {
    const char* id;
    bool send, receive;
  } expected[] = {{"1", true, false}, {"2", false, true}, {"3", false, false}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]->itemIndex, i);
    EXPECT_EQ(rows[i]->userID, expected[i].id);
    EXPECT_EQ(rows[i]->Name->text(), std::string("Friend ") + expected[i].id);
    EXPECT_EQ(rows[i]->SendButton->interactable(), expected[i].send);
    EXPECT_EQ(rows[i]->ReceiveButton->interactable(), expected[i].receive);
  }
  // A second list is appended to the rows already there.
  FacebookRequestFriendsHandler::OnFacebookFriendsLoaded.Invoke(Friends({"4"}));
  EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(FriendsTest, SelectAllAddsOnlyTheRowsThatChangeAndClearsThemAgain) {
  BootScreen();
  FacebookRequestFriendsHandler::OnFacebookFriendsLoaded.Invoke(Friends({"1", "2", "3"}));
  Frames(1);
  auto rows = Rows();
  // Ticked first, so "2" leads the list from here on.
  rows[1]->checkBox->SetIsOn(true);
  EXPECT_EQ(screen_->selectedFriends, std::vector<std::string>{"2"});
  screen_->SelectAll->SetIsOn(true);
  // The list keeps the order of selection, not of rows. Row 2's box was already on and did not
  // change, so "2" is not added a second time.
  EXPECT_EQ(screen_->selectedFriends, (std::vector<std::string>{"2", "1", "3"}));
  rows[0]->checkBox->SetIsOn(false);
  EXPECT_EQ(screen_->selectedFriends, (std::vector<std::string>{"2", "3"}));
  // The first row is already off, so only "2" and "3" change, and their removal empties the list.
  screen_->SelectAll->SetIsOn(false);
  EXPECT_TRUE(screen_->selectedFriends.empty());
}

TEST_F(FriendsTest, AskingWithoutASelectionShowsTheToast) {
  BootScreen();
  screen_->AskSelected();
  EXPECT_EQ(LastToast(), "Please Select At Least One Friend");
  screen_->selectedFriends = {"1"};
  // The earlier toast stays in the history, so the test compares counts instead of the last text.
  const auto toasts = Plugin().toastHistory().size();
  screen_->AskSelected();
  EXPECT_EQ(Plugin().toastHistory().size(), toasts);
}

TEST_F(FriendsTest, ReceiveDisablesItsButtonAndLogsTheGifts) {
  BootScreen();
  AppRequests requests;
  requests.data = {Request("g1", "1", "give"), Request("a1", "1", "ask"), Request("g2", "1", "give")};
  screen_->DivideAppRequestByFriend(requests);
  FacebookRequestFriendsHandler::OnFacebookFriendsLoaded.Invoke(Friends({"1"}));
  // No frame runs after the event, so the row and its button state must be complete when the event
  // returns.
  UserItem* row = Rows()[0];
  ASSERT_TRUE(row->ReceiveButton->interactable());
  // Logs the two gives of friend 1 and leaves out the ask. The button is then disabled, so the
  // same gifts cannot be received by pressing it again.
  row->Receive();
  EXPECT_FALSE(row->ReceiveButton->interactable());
  EXPECT_TRUE(Logged("g1", engine::LogLevel::Error));
  EXPECT_TRUE(Logged("g2", engine::LogLevel::Error));
  EXPECT_FALSE(Logged("a1"));
}

TEST_F(FriendsTest, TheScreenLogsInAgainWhenAFacebookLoginWasStoredAndFollowsTheResult) {
  // Stored before booting, so the screen finds a Facebook login from an earlier session.
  engine::PlayerPrefs::SetInt(LoginHandler::kAuthenticationTypeKey, 1);
  fbSettings_.loginAnswer = "accept";
  // The login is accepted without delay, so the test never has to answer the login screen.
  fbSettings_.loginAnswerSeconds = 0;
  BootScreen();
  // The hub learns it is online after start-up; the screen opened from then on logs in.
  engine::SceneManager::LoadScene("MainMenu");
  Frames(2);
  // Exactly one request, so the earlier boot did not log in as well. The answer gets the three
  // frames that follow.
  EXPECT_EQ(fb_->loginRequests(), 1);
  Frames(3);
  EXPECT_FALSE(login_->activeSelf());
  EXPECT_TRUE(request_->activeSelf());
  EXPECT_TRUE(Logged("Deadlane Player", engine::LogLevel::Error));
}

TEST_F(FriendsTest, WithoutAStoredLoginTheScreenWaitsAndAFailedLoginHidesTheButton) {
  BootScreen();
  // Without a stored login the screen makes no request by itself; only the button does.
  EXPECT_EQ(fb_->loginRequests(), 0);
  screen_->LoginButton();
  Frames(1);
  fb_->CancelLogin();
  // No frame runs after the cancel, so the screen reacts within that call. The request button
  // stays hidden as it was built, which leaves neither button visible.
  EXPECT_FALSE(login_->activeSelf());
  EXPECT_FALSE(request_->activeSelf());
}

}  // namespace
