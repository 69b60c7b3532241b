#pragma once
// The localization's problem log: each distinct problem (a missing resource, a bad language
// index, an observer without its target) is logged once, not on every look-up.

#include <string>

class L10nLog {
 public:
  // Logs the message at error level unless the same message was logged before.
  static void ErrorOnce(const std::string& message);
  // Forgets what was logged (a fresh engine starts over).
  static void Forget();
};
