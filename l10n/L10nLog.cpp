/*
 * Keeps each reported message in a set, so the insert's result tells whether a message is new and
 * gets logged.
 */
#include "l10n/L10nLog.h"

#include <set>

#include "engine/Log.h"

namespace {

std::set<std::string>& Reported() {
  static std::set<std::string> reported;
  return reported;
}

}  // namespace

void L10nLog::ErrorOnce(const std::string& message) {
  if (Reported().insert(message).second) engine::Log::Error(message);
}

void L10nLog::Forget() { Reported().clear(); }
