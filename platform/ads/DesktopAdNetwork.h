#pragma once
// The ad network SDK on the desktop: every ad unit fills or fails as scripted, events are
// raised on the SDK's own worker thread (as on a phone) or held until a test delivers them, and
// a full-screen ad stays open until the player (or a test) closes it.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdNetwork.h"

namespace adsdk {

class DesktopAdNetwork : public AdNetwork {
 public:
  enum class Delivery {
    Worker,  // raised on the SDK's worker thread as they happen
    Manual,  // kept until DeliverNext or DeliverAll raises them on the calling thread
  };

  struct FullScreenAd {
    enum class Kind { Interstitial, Rewarded, AppOpen };
    Kind kind = Kind::Interstitial;
    std::string adUnitId;
    bool rewardEarned = false;
  };

  struct BannerRecord {
    std::string adUnitId;
    AdSize size;  // an adaptive size carries the resolved width
    AdPosition position = AdPosition::Bottom;
    int loads = 0;
    bool loaded = false;
    bool hidden = false;
    bool destroyed = false;
    bool visible() const { return loaded && !hidden && !destroyed; }
  };

  explicit DesktopAdNetwork(Delivery delivery = Delivery::Worker);
  ~DesktopAdNetwork() override;
  DesktopAdNetwork(const DesktopAdNetwork&) = delete;
  DesktopAdNetwork& operator=(const DesktopAdNetwork&) = delete;

  void Initialize(std::function<void()> onComplete) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId) override;
  std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
  void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     AppOpenLoadCallback callback) override;

  // ---- scripting: what each ad unit does (every unit fills unless told otherwise)
  void SetFill(const std::string& adUnitId, bool fill, std::string error = "No fill");
  // The next loads of the unit, in order, before its standing answer applies again.
  void QueueLoadResults(const std::string& adUnitId, std::vector<bool> fills);
  // An app-open ad of the unit fails when shown, with this message (nothing: it presents).
  void SetPresentFailure(const std::string& adUnitId, std::optional<std::string> error);
  // Real seconds a load takes on the worker thread.
  void SetLoadLatency(double seconds);
  // Units without a script of their own fill with this chance (1: always), drawn from a
  // source seeded here so a run can be repeated.
  void SetFillRate(double rate, unsigned seed = 0);
  // As real SDKs do, after this many failed loads in a row a unit's further loads fail at once
  // for this many seconds (0 failures: never).
  void SetThrottle(int failuresInRow, double seconds);
  // The SDK's clock in seconds (a steady clock unless a test steps its own).
  void SetClock(std::function<double()> now);
  // The width an adaptive banner takes.
  void SetScreenWidth(int pixels);

  // ---- delivery
  std::size_t PendingCount() const;
  // Some event is still waiting out a load's latency (events that are due already don't count).
  bool LatencyPending() const;
  // When the earliest event still waiting out a load's latency falls due; none when no event waits.
  std::optional<std::chrono::steady_clock::time_point> NextLatencyDue() const override;
  bool DeliverNext();
  std::size_t DeliverAll();
  // Blocks until the worker has raised every event that is due (no-op for Manual delivery).
  void WaitUntilIdle();

  // ---- the player
  std::optional<FullScreenAd> ShownAd() const;
  bool CloseShownAd();
  // Grants the reward of the rewarded video on screen (once per video).
  bool EarnReward(Reward reward = {"coins", 1});
  void SetAppState(AppState state);

  // ---- what happened
  using Stats = AdNetwork::Stats;
  Stats stats() const override;
  std::vector<BannerRecord> Banners() const;  // every banner view made, in order
  int LoadCount(const std::string& adUnitId) const;
  bool isInitialized() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace adsdk
