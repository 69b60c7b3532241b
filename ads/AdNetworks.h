#pragma once
// The live ad network adapters, keyed by network. An adapter registers itself when it wakes and
// leaves when it is destroyed; the hub's mediation, the menu-ad page and the run statistics
// reach the networks only through here.

#include <chrono>
#include <optional>
#include <vector>

#include "ads/AdNetworkAdapter.h"
#include "hub/ADS.h"

namespace AdNetworks {

// Whether the value names an ad network (not the house ads and not a slot state).
bool IsAdNetwork(ADS value);

// A later registration for the same network replaces the earlier one.
void Register(ADS network, AdNetworkAdapter& adapter);
// Only the adapter registered for the network is removed.
void Unregister(ADS network, const AdNetworkAdapter& adapter);

// The live adapter of the network, or nothing.
AdNetworkAdapter* Find(ADS network);
// The first live adapter, in registration order, that serves banners.
AdNetworkAdapter* BannerNetwork();

// The accounts of every live network added up, and the earliest event any of them waits for.
adsdk::AdNetwork::Stats Statistics();
std::optional<std::chrono::steady_clock::time_point> NextEventDue();

}  // namespace AdNetworks
