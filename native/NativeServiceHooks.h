#pragma once
// The way the hub's toast and exit-page paths and the language page reach the entitlement
// bridge, which comes later: its toast text, exit-page hook and sign-in hook. The bridge
// connects each entry; an empty entry is a bridge that is not there, and the call is skipped
// (or, for the toast text, the message is shown as it is).

#include <functional>
#include <string>

class NativeServiceHooks {
 public:
  // Puts the text for msg into the hub's toast panel (amounts and translations composed).
  static inline std::function<void(const std::string& msg)> ToastContent;
  // The exit-page hook of the back key (exitPageAdType 2).
  static inline std::function<void()> ShowExitPage;
  // Tells the entitlement bridge the current Play Games sign-in state.
  static inline std::function<void()> OnSignInEvent;

  // Disconnects every entry.
  static void Reset() {
    ToastContent = nullptr;
    ShowExitPage = nullptr;
    OnSignInEvent = nullptr;
  }
};
