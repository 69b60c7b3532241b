#include "ads/AdNetworks.h"

#include <algorithm>
#include <utility>

namespace {

// Few networks, looked up by a short walk; registration order decides the banner network.
std::vector<std::pair<ADS, AdNetworkAdapter*>>& Registered() {
  static std::vector<std::pair<ADS, AdNetworkAdapter*>> adapters;
  return adapters;
}

}  // namespace

namespace AdNetworks {

bool IsAdNetwork(ADS value) {
  switch (value) {
    case ADS::UNITY:
    case ADS::ADMOB:
    case ADS::VUNGLE:
    case ADS::IRONSOURCE:
    case ADS::FACEBOOK:
    case ADS::APPLOVIN:
    case ADS::MOPUB: return true;
    case ADS::VANTOR:
    case ADS::NONE:
    case ADS::LOADING:
    case ADS::NEWREQUEST: return false;
  }
  return false;  // a number read from a document that names no value
}

void Register(ADS network, AdNetworkAdapter& adapter) {
  auto& adapters = Registered();
  auto it = std::find_if(adapters.begin(), adapters.end(), [&](const auto& e) { return e.first == network; });
  if (it != adapters.end()) {
    it->second = &adapter;
  } else {
    adapters.emplace_back(network, &adapter);
  }
}

void Unregister(ADS network, const AdNetworkAdapter& adapter) {
  auto& adapters = Registered();
  std::erase_if(adapters, [&](const auto& e) { return e.first == network && e.second == &adapter; });
}

AdNetworkAdapter* Find(ADS network) {
  for (const auto& [key, adapter] : Registered()) {
    if (key == network) return adapter;
  }
  return nullptr;
}

AdNetworkAdapter* BannerNetwork() {
  for (const auto& entry : Registered()) {
    if (entry.second->ServesBanners()) return entry.second;
  }
  return nullptr;
}

adsdk::AdNetwork::Stats Statistics() {
  adsdk::AdNetwork::Stats total;
  for (const auto& entry : Registered()) {
    const adsdk::AdNetwork::Stats s = entry.second->Statistics();
    total.requests += s.requests;
    total.failures += s.failures;
    total.interstitialsShown += s.interstitialsShown;
    total.rewardedShown += s.rewardedShown;
    total.appOpenShown += s.appOpenShown;
  }
  return total;
}

std::optional<std::chrono::steady_clock::time_point> NextEventDue() {
  std::optional<std::chrono::steady_clock::time_point> earliest;
  for (const auto& entry : Registered()) {
    const auto due = entry.second->NextEventDue();
    if (due && (!earliest || *due < *earliest)) earliest = due;
  }
  return earliest;
}

}  // namespace AdNetworks
