/*
 * Holds the process-wide choice of client and names progression statuses. Install stores a
 * borrowed pointer, and Current falls back to the shared desktop client while that pointer is
 * null.
 */
#include "platform/analytics/GameAnalyticsClient.h"

#include "platform/analytics/DesktopGameAnalyticsClient.h"

namespace platform {
namespace {

GameAnalyticsClient* installed = nullptr;

}  // namespace

std::string GameAnalyticsClient::StatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Undefined: return "Undefined";
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  // A value outside the four enumerators comes out as its number, so 9 gives "9".
  return std::to_string(static_cast<int>(status));
}

GameAnalyticsClient& GameAnalyticsClient::Current() {
  return installed ? *installed : static_cast<GameAnalyticsClient&>(DesktopGameAnalyticsClient::Shared());
}

void GameAnalyticsClient::Install(GameAnalyticsClient* client) { installed = client; }

}  // namespace platform
