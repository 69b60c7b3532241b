#pragma once
// One row of the friends list: the friend's name and picture, a check box that keeps the
// controller's selection, and the buttons that send a gift or take the ones received.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/Weak.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Texture.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIText.h"

class UserItem : public engine::Component {
 public:
  engine::Weak<engine::UIText> Name;
  engine::Weak<engine::RawImage> ProfilePicture;
  std::string userID;
  int itemIndex = 0;
  engine::Weak<engine::Toggle> checkBox;
  std::shared_ptr<engine::Texture> PlayerProfilePic;
  engine::Weak<engine::Button> ReceiveButton;
  engine::Weak<engine::Button> SendButton;

  void Start() override;

  void Receive();
  void Send();
  void LoadProfilePicture();
  static std::string DeserializePictureUrl(const std::string& result);
  engine::Routine DownloadPicture(std::string url, std::function<void(std::shared_ptr<engine::Texture>)> callback);
  void MyPictureCallback(std::shared_ptr<engine::Texture> texture);

 private:
  void OnCheckChanged(bool on);
  engine::Connection check_;
};
