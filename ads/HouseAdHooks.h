#pragma once
// The house-ad pages' way to services of other subsystems that may not be in the build: the
// store client's start and whether the subscription page is showing. Their owners connect the
// entries; an empty entry is a service that is not there, and the call is skipped as a call to a
// missing Instance is.

#include <functional>
#include <string_view>
#include <vector>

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
  // The entries nobody has connected (every entry Reset clears is listed here too).
  static std::vector<std::string_view> Unset() {
    std::vector<std::string_view> names;
    if (!InitializeStore) names.push_back("InitializeStore");
    if (!SubscriptionPageShown) names.push_back("SubscriptionPageShown");
    return names;
  }
};
