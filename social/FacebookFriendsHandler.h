#pragma once
// Fills the scrolling friends list with one row per friend when a friends list arrives.

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Prefab.h"
#include "engine/Weak.h"
#include "engine/ui/ScrollRect.h"
#include "social/GraphRecords.h"

namespace engine {
class GameObject;
}

class FacebookFriendsHandler : public engine::Component {
 public:
  static FacebookFriendsHandler* Instance;
  engine::Weak<engine::ScrollRect> ScrollView;
  engine::Weak<engine::GameObject> Content;
  engine::Prefab ItemTemplate;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnFacebookFriendsLoaded(const FacebookFriends& facebookFriends);

 private:
  engine::Connection loaded_;
};
