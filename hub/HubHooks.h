#pragma once
// The hub's calls into the subsystems built on it: the save record, the store and the
// entitlement bridge, the house ads and the native bridge. The program connects each when it
// assembles its scenes; a provider finds its service through the service's Instance and does
// nothing (or gives the fallback) while that service is not in the scene.

#include "engine/Hook.h"

class PluginManager;

struct HubHooks {
  // GameDataHandler.NoInternetLoadGameData(): the save record from the device.
  static inline engine::Hook<void()> NoInternetLoadGameData{"HubHooks::NoInternetLoadGameData"};
  // BridgeManager_Vantor.Give_OfflineSubscriptionBenifit(): offline, the record's own expiry
  // decides the subscription.
  static inline engine::Hook<void()> OfflineSubscriptionBenefit{"HubHooks::OfflineSubscriptionBenefit"};
  // InappPurchaseHandler.Initialize(): starts the store client.
  static inline engine::Hook<void()> InitializeStore{"HubHooks::InitializeStore"};
  // The hub's house-ad operations (ads/): the creatives' downloads once the configuration is
  // in, and where start-up goes after its checks.
  static inline engine::Hook<void(PluginManager&)> StartHouseAdDownloads{"HubHooks::StartHouseAdDownloads"};
  static inline engine::Hook<void(PluginManager&)> ContinueAfterStartupChecks{"HubHooks::ContinueAfterStartupChecks"};
  // The hub's native operations (native/): the exit page's picture download, and the update
  // dialog (false, and nothing shown, without the native bridge).
  static inline engine::Hook<void(PluginManager&)> DownloadExitGameTexture{"HubHooks::DownloadExitGameTexture"};
  static inline engine::Hook<bool(PluginManager&)> ShowUpdateVersionDailog{"HubHooks::ShowUpdateVersionDailog"};
};
