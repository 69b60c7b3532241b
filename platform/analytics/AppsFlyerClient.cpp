/*
 * Keeps the process-wide choice of AppsFlyer client: a plain pointer, not owned, with the shared
 * desktop client as the fallback.
 */
#include "platform/analytics/AppsFlyerClient.h"

#include "platform/analytics/DesktopAppsFlyerClient.h"

namespace platform {
namespace {

AppsFlyerClient* installed = nullptr;

}  // namespace

AppsFlyerClient& AppsFlyerClient::Current() {
  return installed ? *installed : static_cast<AppsFlyerClient&>(DesktopAppsFlyerClient::Shared());
}

void AppsFlyerClient::Install(AppsFlyerClient* client) { installed = client; }

}  // namespace platform
