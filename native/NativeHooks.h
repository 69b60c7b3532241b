#pragma once
// The native bridge's calls into the services above it: the entitlement bridge's toast text and
// exit-page hook, and the hub's promo-code answer (a popups operation). The program connects
// each when it assembles its scenes; without the bridge in the scene the toast shows the message
// as it is and the exit page is skipped.

#include <string>

#include "engine/Hook.h"

class PluginManager;

struct NativeHooks {
  // Puts the text for msg into the hub's toast panel (amounts and translations composed);
  // false when there is no bridge to compose it.
  static inline engine::Hook<bool(const std::string& msg)> ToastContent{"NativeHooks::ToastContent"};
  // The exit-page hook of the back key (exitPageAdType 2); false when there is no bridge.
  static inline engine::Hook<bool()> ShowExitPage{"NativeHooks::ShowExitPage"};
  // The hub's OnPromoCodeSuccess: a valid, first-time promo code worth gift.
  static inline engine::Hook<void(PluginManager& hub, int gift)> OnPromoCodeSuccess{"NativeHooks::OnPromoCodeSuccess"};
};
