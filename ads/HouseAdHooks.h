#pragma once
// The house-ad pages' way to services of other subsystems that may not be in the build: the
// store client's start and whether the subscription page is showing. Their owners connect the
// entries; an empty entry is a service that is not there, and the call is skipped as a call to a
// missing Instance is.

#include <functional>

class HouseAdHooks {
 public:
  // InappPurchaseHandler.Initialize() on the store client, when it exists.
  static inline std::function<void()> InitializeStore;
  // Whether the subscription page exists and is shown.
  static inline std::function<bool()> SubscriptionPageShown;

  static void Reset() {
    InitializeStore = nullptr;
    SubscriptionPageShown = nullptr;
  }
};
