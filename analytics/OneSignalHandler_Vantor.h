#pragma once
// The push-notification handler: present in the start-up scene with its settings, it starts
// no library and does nothing, at start or in any frame.

#include <string>

#include "engine/Component.h"

class OneSignalHandler_Vantor : public engine::Component {
 public:
  // The OneSignal app id, a setting of the start-up scene.
  std::string OneSignalID;
  static inline bool requiresUserPrivacyConsent = false;
};
