/*
 * Turns an arriving friends list into rows under Content. The list comes through the class-level
 * event of FacebookRequestFriendsHandler, which is heard only between OnEnable and OnDisable. That
 * screen also supplies the requests by sender that decide which buttons of a row can be pressed.
 */
#include "social/FacebookFriendsHandler.h"

#include "engine/GameObject.h"
#include "social/FacebookRequestFriendsHandler.h"
#include "social/UserItem.h"

FacebookFriendsHandler* FacebookFriendsHandler::Instance = nullptr;

void FacebookFriendsHandler::Awake() { Instance = this; }

void FacebookFriendsHandler::OnDestroy() {
  // A newer instance may already have registered itself in Awake; it must not be cleared by the
  // older one's end.
  if (Instance == this) Instance = nullptr;
}

void FacebookFriendsHandler::OnEnable() {
  loaded_ = FacebookRequestFriendsHandler::OnFacebookFriendsLoaded.Connect(
      [this](const FacebookFriends& friends) { OnFacebookFriendsLoaded(friends); });
}

void FacebookFriendsHandler::OnDisable() { loaded_.Disconnect(); }

void FacebookFriendsHandler::OnFacebookFriendsLoaded(const FacebookFriends& facebookFriends) {
  FacebookRequestFriendsHandler* screen = FacebookRequestFriendsHandler::Instance;
  if (!facebookFriends.data.empty() && screen) {
    if (engine::Toggle* all = screen->SelectAll.Get()) all->SetInteractable(true);
    if (engine::Button* ask = screen->AskSelectedButton.Get()) ask->SetInteractable(true);
  }
  engine::GameObject* content = Content.Get();
  if (!content || !ItemTemplate.valid()) return;
  for (std::size_t i = 0; i < facebookFriends.data.size(); ++i) {
    const User& user = facebookFriends.data[i];
    engine::GameObject* row =
        ItemTemplate.Instantiate(engine::Vector3::zero(), engine::Quaternion::identity(), &content->transform());
    // A failed copy ends the whole fill, while a row without a UserItem is only passed over.
    if (!row) return;
    row->transform().SetLocalScale({1, 1, 1});
    UserItem* item = row->GetComponent<UserItem>();
    if (!item) continue;
    item->itemIndex = static_cast<int>(i);
    if (engine::UIText* name = item->Name.Get()) name->SetText(user.name);
    item->userID = user.id;
    // Without the screen a row still has its name and id, but its buttons stay as the template has
    // them.
    if (!screen) continue;
    // A lookup with find adds no entry for friends who sent nothing.
    auto entry = screen->AppRequestsByFriend.find(user.id);
    if (entry == screen->AppRequestsByFriend.end()) continue;
    // A friend's ask is answered by sending and a gift by receiving: one ask and no gives enables
    // SendButton alone.
    if (engine::Button* send = item->SendButton.Get(); send && !entry->second.asks.empty()) send->SetInteractable(true);
    if (engine::Button* receive = item->ReceiveButton.Get(); receive && !entry->second.gives.empty())
      receive->SetInteractable(true);
  }
}
