#pragma once
// The way the native bridge, the hub's toast and exit-page paths, the popups and the language
// page reach services owned by subsystems that come later: the entitlement bridge's toast
// text, exit-page and sign-in hooks, and the analytics page-reached report by name. The owner
// of each service connects its entry; an empty entry is a service that is not there, and the
// call is skipped (or, for the toast text, the message is shown as it is).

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
  // The page-reached report, by the page's name.
  static inline std::function<void(const std::string& page)> SetReachedPage;

  // Disconnects every entry.
  static void Reset() {
    ToastContent = nullptr;
    ShowExitPage = nullptr;
    OnSignInEvent = nullptr;
    SetReachedPage = nullptr;
  }
};
