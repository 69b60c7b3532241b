#pragma once
// The way the hub's toast and exit-page paths and the language page reach the entitlement
// bridge, which sits above this folder: its toast text, exit-page hook and sign-in hook, and the way the
// language page reads the Play Games sign-in state. The bridge (and, for the sign-in state,
// the Play Games handler) connects each entry; an empty entry is a service that is not there,
// and the call is skipped (or, for the toast text, the message is shown as it is; for the
// sign-in state, the player counts as signed out).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class NativeServiceHooks {
 public:
  // Puts the text for msg into the hub's toast panel (amounts and translations composed).
  static inline std::function<void(const std::string& msg)> ToastContent;
  // The exit-page hook of the back key (exitPageAdType 2).
  static inline std::function<void()> ShowExitPage;
  // Tells the entitlement bridge the current Play Games sign-in state.
  static inline std::function<void(bool isSignIn)> OnSignInEvent;
  // The Play Games handler's isSignIn.
  static inline std::function<bool()> PlayGamesSignedIn;

  // Disconnects every entry.
  static void Reset() {
    ToastContent = nullptr;
    ShowExitPage = nullptr;
    OnSignInEvent = nullptr;
    PlayGamesSignedIn = nullptr;
  }
  // The entries nobody has connected (every entry Reset clears is listed here too).
  static std::vector<std::string_view> Unset() {
    std::vector<std::string_view> names;
    if (!ToastContent) names.push_back("ToastContent");
    if (!ShowExitPage) names.push_back("ShowExitPage");
    if (!OnSignInEvent) names.push_back("OnSignInEvent");
    if (!PlayGamesSignedIn) names.push_back("PlayGamesSignedIn");
    return names;
  }
};
