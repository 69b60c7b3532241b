#include "social/UserItem.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "engine/ui/PictureRequest.h"
#include "social/FacebookRequestFriendsHandler.h"

void UserItem::Start() {
  if (engine::Toggle* box = checkBox.Get())
    check_ = box->onValueChanged.Connect([this](bool on) { OnCheckChanged(on); });
}

void UserItem::OnCheckChanged(bool on) {
  FacebookRequestFriendsHandler* screen = FacebookRequestFriendsHandler::Instance;
  if (!screen) return;
  auto& selected = screen->selectedFriends;
  if (on) {
    // The id is added without looking for an earlier copy, and unticking erases only the first
    // match: from a, b, a, unticking a leaves b, a. The list stays free of duplicates as long as
    // each id has one row and ticks alternate with unticks.
    selected.push_back(userID);
  } else if (auto it = std::find(selected.begin(), selected.end(), userID); it != selected.end()) {
    selected.erase(it);
  }
}

void UserItem::Receive() {
  if (engine::Button* button = ReceiveButton.Get()) button->SetInteractable(false);
  FacebookRequestFriendsHandler* screen = FacebookRequestFriendsHandler::Instance;
  if (!screen) return;
  // Uses find so that a friend without requests does not gain an empty entry in the screen's map.
  auto it = screen->AppRequestsByFriend.find(userID);
  if (it == screen->AppRequestsByFriend.end()) return;
  for (const AppRequest& gift : it->second.gives) engine::Log::Error(gift.id);
}

void UserItem::Send() {}

void UserItem::LoadProfilePicture() {}

std::string UserItem::DeserializePictureUrl(const std::string&) { return ""; }

engine::Routine UserItem::DownloadPicture(std::string url,
                                          std::function<void(std::shared_ptr<engine::Texture>)> callback) {
  // The address is the Graph answer's, so it is fetched from the web only.
  auto request = engine::PictureRequest::Start(url, engine::WebRequest::WebSchemes());
  const auto arrived = [request] { return request->isDone(); };  // named: see engine::WaitUntil
  co_await engine::WaitUntil(arrived);
  auto texture = std::make_shared<engine::Texture>();
  if (!engine::PictureRequest::Decode(*request, *texture)) co_return;
  if (callback) callback(std::move(texture));
}

void UserItem::MyPictureCallback(std::shared_ptr<engine::Texture> texture) {
  // The row copies its reference before the next line moves the parameter away; in the other order
  // it would store null.
  PlayerProfilePic = texture;
  if (engine::RawImage* image = ProfilePicture.Get()) image->SetTexture(std::move(texture));
}
