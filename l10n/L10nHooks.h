#pragma once
// The language page's calls into the services above the texts: the native back stack, the
// entitlement bridge's sign-in hook and the Play Games sign-in state. The program connects each
// when it assembles its scenes; without the native bridge the page stays off the back stack,
// without the entitlement bridge nobody is told, and without Play Games the player counts as
// signed out.

#include <memory>

#include "engine/Hook.h"

class CallMethod;
class LanguageSelection;

struct L10nHooks {
  // Puts the page on the back stack once (entry is the page's own entry), when the native
  // bridge is there.
  static inline engine::Hook<void(LanguageSelection& page, std::shared_ptr<CallMethod>& entry)> PushLanguagePage{
      "L10nHooks::PushLanguagePage"};
  // Takes the top entry off the back stack, when the native bridge is there.
  static inline engine::Hook<void()> PopLanguagePage{"L10nHooks::PopLanguagePage"};
  // Tells the entitlement bridge the current Play Games sign-in state.
  static inline engine::Hook<void(bool isSignIn)> OnSignInEvent{"L10nHooks::OnSignInEvent"};
  // The Play Games handler's isSignIn.
  static inline engine::Hook<bool()> PlayGamesSignedIn{"L10nHooks::PlayGamesSignedIn"};
};
