/*
 * Keeps one process-wide pointer to the client in use and turns dependency statuses into text.
 * Install sets the pointer and Current reads it on each call, so a change of client takes effect
 * at the next call of Current, not for references fetched earlier.
 */
#include "platform/analytics/FirebaseClient.h"

#include "platform/analytics/DesktopFirebaseClient.h"

namespace platform {
namespace {

FirebaseClient* installed = nullptr;

}  // namespace

std::string FirebaseClient::StatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer: 42 gives
  // "42".
  return std::to_string(static_cast<int>(status));
}

FirebaseClient& FirebaseClient::Current() {
  return installed ? *installed : static_cast<FirebaseClient&>(DesktopFirebaseClient::Shared());
}

void FirebaseClient::Install(FirebaseClient* client) { installed = client; }

}  // namespace platform
