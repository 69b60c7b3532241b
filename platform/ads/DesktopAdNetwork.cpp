#include "platform/ads/DesktopAdNetwork.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <type_traits>
#include <utility>

#include "engine/Log.h"

namespace adsdk {

using Clock = std::chrono::steady_clock;

struct DesktopAdNetwork::Core {
  struct UnitScript {
    bool fill = true;
    std::string error = "No fill";
    // Queued one-off results; Decide takes them from the front before it looks at the standing
    // answer or the fill rate.
    std::deque<bool> next;
    std::optional<std::string> presentError;
    int loads = 0;
    bool scripted = false;  // SetFill was called: the fill rate does not apply
    int failuresInRow = 0;
    // In seconds of the now clock, not of the steady clock that times the worker's tasks.
    double throttledUntil = 0;
  };
  struct LoadDecision {
    bool fill = true;
    std::string error;
    bool immediate = false;  // refused by the throttle: answered without the load's latency
  };
  // The full-screen ad on screen. Its callbacks hold weak references to the ad object, so an ad
  // the game has dropped can still be closed here but raises nothing.
  struct Shown {
    FullScreenAd info;
    std::function<void()> raiseClosed;
    std::function<void(Reward)> raiseReward;  // empty unless the ad is a rewarded video
  };

  explicit Core(Delivery d) : delivery(d) {}

  // One lock guards the scripts, the screen, the banners and every ad object's own state.
  mutable std::mutex mutex;
  // Never changes after construction, which is why WaitUntilIdle may read it without the lock.
  const Delivery delivery;
  std::map<std::string, UnitScript> units;
  double latency = 0;
  int screenWidth = 1280;
  bool initialized = false;
  std::optional<Shown> shown;
  std::vector<BannerRecord> banners;
  double fillRate = 1;
  std::mt19937 fillSource{0};
  int throttleAfter = 0;
  double throttleSeconds = 0;
  // Read by Decide for the throttle alone. It is called with the lock held, so a replacement must
  // not call back into the network.
  std::function<double()> now = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
  Stats stats;

  std::deque<std::function<void()>> pending;                      // Manual
  std::multimap<Clock::time_point, std::function<void()>> tasks;  // Worker, by due time
  bool stopping = false;
  // True while the worker is raising an event it has already taken out of tasks; without it
  // WaitUntilIdle could return in the middle of a handler.
  bool busy = false;
  std::condition_variable wake;
  std::condition_variable idle;
  std::thread worker;

  // Callers hold the lock.
  LoadDecision Decide(const std::string& unit) {
    UnitScript& s = units[unit];
    ++s.loads;
    ++stats.requests;
    const double at = now();
    // With a throttle of 3 failures and 30 seconds, a third failure in a row at 100 blocks the
    // unit until 130. A load at 110 is refused here without using up a queued result or extending
    // the block. At 130 the load is decided normally, and if it fails the count becomes 4 and the
    // block runs to 160.
    if (throttleAfter > 0 && s.failuresInRow >= throttleAfter && at < s.throttledUntil) {
      ++stats.failures;
      return LoadDecision{false, "Too many recently failed requests for ad unit ID: " + unit, true};
    }
    LoadDecision d{s.fill, s.error};
    // Precedence is queued result, then SetFill's answer, then the fill rate. At a rate of 1 no
    // random number is drawn, so such loads do not shift a seeded sequence.
    if (!s.next.empty()) {
      d.fill = s.next.front();
      s.next.pop_front();
    } else if (!s.scripted && fillRate < 1) {
      // The draw lies in [0, 1), so a rate of 0 never fills.
      d.fill = std::uniform_real_distribution<double>(0, 1)(fillSource) < fillRate;
    }
    if (d.fill) {
      s.failuresInRow = 0;
    } else {
      ++stats.failures;
      // Failures are counted even while throttling is off, but no block is set then. If it is
      // turned on later, a unit with a long run of failures is blocked after its next failed load.
      if (++s.failuresInRow >= throttleAfter && throttleAfter > 0) s.throttledUntil = at + throttleSeconds;
    }
    return d;
  }

  // Callers hold the lock. Load results take the scripted latency; everything else is due now.
  void Post(std::function<void()> raise, bool isLoad) {
    // An ad object can outlive the network; what it posts after shutdown is dropped, since nobody
    // is left to raise it.
    if (stopping) return;
    // Manual delivery ignores latency and keeps strict posting order.
    if (delivery == Delivery::Manual) {
      pending.push_back(std::move(raise));
      return;
    }
    auto due = Clock::now();
    if (isLoad && latency > 0) {
      due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(latency));
    }
    // Tasks with equal due times keep their insertion order. A load with latency can still be
    // overtaken by an event posted after it that is due at once.
    tasks.emplace(due, std::move(raise));
    wake.notify_one();
  }

  // The worker's loop. It is entered again from the top after each wait, so spurious wake-ups, an
  // earlier task arriving and shutdown are all handled by the same checks.
  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      // Checked before the queue, so shutdown does not wait for tasks that are still due later.
      if (stopping) return;
      if (tasks.empty()) {
        busy = false;
        idle.notify_all();
        wake.wait(lock);
        continue;
      }
      auto first = tasks.begin();
      if (first->first > Clock::now()) {
        wake.wait_until(lock, first->first);
        continue;
      }
      auto raise = std::move(first->second);
      tasks.erase(first);
      busy = true;
      // The mutex is not recursive: a handler that calls LoadAd or Show would deadlock if the lock
      // were still held.
      lock.unlock();
      raise();
      raise = nullptr;  // whatever it held goes before the lock is taken again
      lock.lock();
    }
  }
};

namespace {

using Core = DesktopAdNetwork::Core;
using FullScreenAd = DesktopAdNetwork::FullScreenAd;
using BannerRecord = DesktopAdNetwork::BannerRecord;

// A full-screen ad of one unit, an interstitial or a rewarded video (Base): a load fills or
// fails as the scripts decide, and a loaded ad goes on screen once.
template <class Base>
class DesktopFullScreenAd : public Base, public std::enable_shared_from_this<DesktopFullScreenAd<Base>> {
 public:
  static constexpr bool kRewarded = std::is_same_v<Base, RewardedAd>;

  DesktopFullScreenAd(std::shared_ptr<Core> core, std::string unit) : core_(std::move(core)), unit_(std::move(unit)) {}

  const std::string& adUnitId() const override { return unit_; }

  void LoadAd(const AdRequest&) override {
    std::weak_ptr<DesktopFullScreenAd> weak = this->shared_from_this();
    std::lock_guard lock(core_->mutex);
    auto decision = core_->Decide(unit_);
    core_->Post(
        [weak, decision] {
          auto self = weak.lock();
          if (!self) return;
          if (decision.fill) {
            {
              std::lock_guard inner(self->core_->mutex);
              self->loaded_ = true;
            }
            self->OnAdLoaded.Raise();
          } else {
            self->OnAdFailedToLoad.Raise(AdError{decision.error});
          }
        },
        !decision.immediate);
  }

  bool IsLoaded() const override {
    std::lock_guard lock(core_->mutex);
    return loaded_;
  }

  void Show() override {
    std::weak_ptr<DesktopFullScreenAd> weak = this->shared_from_this();
    std::lock_guard lock(core_->mutex);
    if (!loaded_ || core_->shown) return;
    loaded_ = false;  // an ad is shown once
    auto raiseClosed = [weak] {
      if (auto self = weak.lock()) self->OnAdClosed.Raise();
    };
    if constexpr (kRewarded) {
      ++core_->stats.rewardedShown;
      core_->shown = Core::Shown{{FullScreenAd::Kind::Rewarded, unit_, false}, raiseClosed, [weak](Reward reward) {
                                   if (auto self = weak.lock()) self->OnUserEarnedReward.Raise(reward);
                                 }};
    } else {
      ++core_->stats.interstitialsShown;
      engine::Log::Info("ad network: interstitial shown (" + unit_ + ")");
      core_->shown = Core::Shown{{FullScreenAd::Kind::Interstitial, unit_, false}, raiseClosed, {}};
    }
  }

 private:
  std::shared_ptr<Core> core_;
  std::string unit_;
  bool loaded_ = false;
};

using DesktopInterstitial = DesktopFullScreenAd<InterstitialAd>;
using DesktopRewarded = DesktopFullScreenAd<RewardedAd>;

// A handle on a BannerRecord kept in the Core. It raises no events; results are visible through
// Banners.
class DesktopBanner : public BannerView {
 public:
  DesktopBanner(std::shared_ptr<Core> core, std::size_t index, std::string unit, AdSize size, AdPosition position)
      : core_(std::move(core)), index_(index), unit_(std::move(unit)), size_(size), position_(position) {}

  const std::string& adUnitId() const override { return unit_; }
  AdSize size() const override { return size_; }
  AdPosition position() const override { return position_; }

  void LoadAd(const AdRequest&) override {
    std::lock_guard lock(core_->mutex);
    if (Record().destroyed) return;
    ++Record().loads;
    auto decision = core_->Decide(unit_);
    if (!decision.fill) return;  // a banner that does not fill stays empty
    // The task is stored inside the Core itself, so a strong pointer here would form a cycle for
    // as long as the task is queued.
    std::weak_ptr<Core> weakCore = core_;
    std::size_t index = index_;
    core_->Post(
        [weakCore, index] {
          auto core = weakCore.lock();
          if (!core) return;
          std::lock_guard inner(core->mutex);
          if (!core->banners[index].destroyed) core->banners[index].loaded = true;
        },
        true);
  }

  void Show() override {
    std::lock_guard lock(core_->mutex);
    Record().hidden = false;
  }

  void Hide() override {
    std::lock_guard lock(core_->mutex);
    // Independent of loading: a banner hidden before its load arrives stays invisible until Show.
    Record().hidden = true;
  }

  void Destroy() override {
    std::lock_guard lock(core_->mutex);
    Record().destroyed = true;
  }

 private:
  // Callers hold the lock. An index is kept rather than a pointer because adding banners can move
  // the records; none is ever removed, so the index stays valid.
  BannerRecord& Record() { return core_->banners[index_]; }

  std::shared_ptr<Core> core_;
  std::size_t index_;
  std::string unit_;
  AdSize size_;
  AdPosition position_;
};

// Needs no loaded flag, because LoadAppOpenAd creates the object only once a load has filled.
class DesktopAppOpen : public AppOpenAd, public std::enable_shared_from_this<DesktopAppOpen> {
 public:
  DesktopAppOpen(std::shared_ptr<Core> core, std::string unit) : core_(std::move(core)), unit_(std::move(unit)) {}

  void Show() override {
    std::weak_ptr<DesktopAppOpen> weak = shared_from_this();
    std::lock_guard lock(core_->mutex);
    std::optional<std::string> failure;
    if (used_) {
      failure = "The ad has already been shown";
    } else if (core_->shown) {
      failure = "Another full-screen ad is showing";  // the ad stays usable
    } else {
      failure = core_->units[unit_].presentError;
      // A scripted present failure uses the ad up as well, so a second Show reports that it has
      // already been shown.
      used_ = true;
    }
    if (failure) {
      core_->Post(
          [weak, message = *failure] {
            if (auto self = weak.lock()) self->OnAdFullScreenContentFailed.Raise(AdError{message});
          },
          false);
      return;
    }
    ++core_->stats.appOpenShown;
    core_->shown = Core::Shown{{FullScreenAd::Kind::AppOpen, unit_, false},
                               [weak] {
                                 if (auto self = weak.lock()) self->OnAdFullScreenContentClosed.Raise();
                               },
                               {}};
    // The screen is taken at once, while these events follow later in this fixed order. The paid
    // value is in micro-units, so 1250 is 0.00125 USD.
    core_->Post(
        [weak] {
          auto self = weak.lock();
          if (!self) return;
          self->OnAdFullScreenContentOpened.Raise();
          self->OnAdImpressionRecorded.Raise();
          self->OnAdPaid.Raise(AdValue{"USD", 1250});
        },
        false);
  }

 private:
  std::shared_ptr<Core> core_;
  std::string unit_;
  bool used_ = false;
};

}  // namespace

DesktopAdNetwork::DesktopAdNetwork(Delivery delivery) : core_(std::make_shared<Core>(delivery)) {
  // The raw pointer stays valid because the destructor joins the thread before releasing its share
  // of the Core.
  if (delivery == Delivery::Worker) core_->worker = std::thread([core = core_.get()] { core->Run(); });
}

DesktopAdNetwork::~DesktopAdNetwork() {
  // Undelivered events are moved out and destroyed after the lock is released, since destroying
  // what they captured may run code that needs the lock.
  std::deque<std::function<void()>> pending;
  std::multimap<Clock::time_point, std::function<void()>> tasks;
  {
    std::lock_guard lock(core_->mutex);
    // Set under the lock before the notifications, so the worker cannot check it, miss the change
    // and then sleep through the wake-up.
    core_->stopping = true;
    pending.swap(core_->pending);
    tasks.swap(core_->tasks);
    core_->shown.reset();
  }
  core_->wake.notify_all();
  core_->idle.notify_all();
  if (core_->worker.joinable()) core_->worker.join();
}

void DesktopAdNetwork::Initialize(std::function<void()> onComplete) {
  std::weak_ptr<Core> weak = core_;
  std::lock_guard lock(core_->mutex);
  // Completion takes the load latency too. The initialized flag is set first and the lock
  // released, so onComplete sees isInitialized as true and may start loads.
  core_->Post(
      [weak, onComplete = std::move(onComplete)] {
        if (auto core = weak.lock()) {
          std::lock_guard inner(core->mutex);
          core->initialized = true;
        }
        if (onComplete) onComplete();
      },
      true);
}

std::shared_ptr<InterstitialAd> DesktopAdNetwork::CreateInterstitial(const std::string& adUnitId) {
  return std::make_shared<DesktopInterstitial>(core_, adUnitId);
}

std::shared_ptr<RewardedAd> DesktopAdNetwork::CreateRewarded(const std::string& adUnitId) {
  return std::make_shared<DesktopRewarded>(core_, adUnitId);
}

std::shared_ptr<BannerView> DesktopAdNetwork::CreateBanner(const std::string& adUnitId, AdSize size,
                                                           AdPosition position) {
  std::lock_guard lock(core_->mutex);
  if (size.kind == AdSize::Kind::AnchoredAdaptive) {
    // Resolved once, at creation; a later SetScreenWidth does not resize existing banners. A width
    // of 1280 gives 182, capped to 90; 360 gives 51; 320 gives 45, raised to 50.
    if (size.width <= 0) size.width = core_->screenWidth;
    // Anchored adaptive banners are about a seventh of the width high, within 50 to 90.
    size.height = std::min(90, std::max(50, size.width / 7));
  }
  std::size_t index = core_->banners.size();
  core_->banners.push_back(BannerRecord{adUnitId, size, position});
  return std::make_shared<DesktopBanner>(core_, index, adUnitId, size, position);
}

void DesktopAdNetwork::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation, const AdRequest&,
                                     AppOpenLoadCallback callback) {
  std::weak_ptr<Core> weak = core_;
  std::lock_guard lock(core_->mutex);
  auto decision = core_->Decide(adUnitId);
  core_->Post(
      [weak, decision, adUnitId, callback = std::move(callback)] {
        auto core = weak.lock();
        if (!core || !callback) return;
        if (decision.fill) {
          // The ad takes a strong reference to the Core, and the callback receives the first
          // reference to the ad, which is lost if the callback does not keep it.
          callback(std::make_shared<DesktopAppOpen>(core, adUnitId), std::nullopt);
        } else {
          callback(nullptr, AdError{decision.error});
        }
      },
      !decision.immediate);
}

void DesktopAdNetwork::SetFill(const std::string& adUnitId, bool fill, std::string error) {
  std::lock_guard lock(core_->mutex);
  auto& s = core_->units[adUnitId];
  s.fill = fill;
  s.error = std::move(error);
  // Even SetFill with true takes the unit out of the fill rate for good. Queued results still come
  // first, and the throttle still applies.
  s.scripted = true;
}

void DesktopAdNetwork::SetFillRate(double rate, unsigned seed) {
  std::lock_guard lock(core_->mutex);
  core_->fillRate = std::clamp(rate, 0.0, 1.0);
  // Reseeding restarts the sequence, so the same seed and the same order of loads give the same
  // results.
  core_->fillSource.seed(seed);
}

void DesktopAdNetwork::SetThrottle(int failuresInRow, double seconds) {
  std::lock_guard lock(core_->mutex);
  core_->throttleAfter = std::max(failuresInRow, 0);
  core_->throttleSeconds = std::max(seconds, 0.0);
}

void DesktopAdNetwork::SetClock(std::function<double()> now) {
  if (!now) return;
  std::lock_guard lock(core_->mutex);
  core_->now = std::move(now);
}

DesktopAdNetwork::Stats DesktopAdNetwork::stats() const {
  std::lock_guard lock(core_->mutex);
  return core_->stats;
}

void DesktopAdNetwork::QueueLoadResults(const std::string& adUnitId, std::vector<bool> fills) {
  std::lock_guard lock(core_->mutex);
  auto& s = core_->units[adUnitId];
  s.next.insert(s.next.end(), fills.begin(), fills.end());
}

void DesktopAdNetwork::SetPresentFailure(const std::string& adUnitId, std::optional<std::string> error) {
  std::lock_guard lock(core_->mutex);
  core_->units[adUnitId].presentError = std::move(error);
}

void DesktopAdNetwork::SetLoadLatency(double seconds) {
  std::lock_guard lock(core_->mutex);
  core_->latency = seconds > 0 ? seconds : 0;
}

void DesktopAdNetwork::SetScreenWidth(int pixels) {
  std::lock_guard lock(core_->mutex);
  if (pixels > 0) core_->screenWidth = pixels;
}

std::size_t DesktopAdNetwork::PendingCount() const {
  std::lock_guard lock(core_->mutex);
  return core_->pending.size() + core_->tasks.size();
}

bool DesktopAdNetwork::LatencyPending() const {
  std::lock_guard lock(core_->mutex);
  // Looks at the latest due time: if that one has passed, so have the others.
  return !core_->tasks.empty() && core_->tasks.rbegin()->first > Clock::now();
}

std::optional<std::chrono::steady_clock::time_point> DesktopAdNetwork::NextLatencyDue() const {
  std::lock_guard lock(core_->mutex);
  // Finds the first task due strictly after now, skipping those that are due but not yet raised.
  auto it = core_->tasks.upper_bound(Clock::now());
  if (it == core_->tasks.end()) return std::nullopt;
  return it->first;
}

bool DesktopAdNetwork::DeliverNext() {
  std::function<void()> raise;
  {
    std::lock_guard lock(core_->mutex);
    if (core_->pending.empty()) return false;
    raise = std::move(core_->pending.front());
    core_->pending.pop_front();
  }
  // Raised after the lock is released, on the calling thread, so a handler may post more events or
  // even deliver them itself.
  raise();
  return true;
}

// Also delivers events that handlers add along the way, so it returns only once a handler run
// leaves the queue empty.
std::size_t DesktopAdNetwork::DeliverAll() {
  std::size_t n = 0;
  while (DeliverNext()) ++n;
  return n;
}

void DesktopAdNetwork::WaitUntilIdle() {
  if (core_->delivery != Delivery::Worker) return;
  std::unique_lock lock(core_->mutex);
  // Waits out latency as well, since tasks must be empty. Do not call it from a handler on the
  // worker: busy stays true until that handler returns.
  core_->idle.wait(lock, [&] { return core_->stopping || (core_->tasks.empty() && !core_->busy); });
}

std::optional<DesktopAdNetwork::FullScreenAd> DesktopAdNetwork::ShownAd() const {
  std::lock_guard lock(core_->mutex);
  if (!core_->shown) return std::nullopt;
  return core_->shown->info;
}

bool DesktopAdNetwork::CloseShownAd() {
  std::lock_guard lock(core_->mutex);
  if (!core_->shown) return false;
  auto raiseClosed = std::move(core_->shown->raiseClosed);
  // The screen is free before the closed event is raised, so a handler for it can show the next ad
  // immediately.
  core_->shown.reset();
  core_->Post(std::move(raiseClosed), false);
  return true;
}

bool DesktopAdNetwork::EarnReward(Reward reward) {
  std::lock_guard lock(core_->mutex);
  // Fails when nothing is shown, when the ad is not a rewarded video, or when its reward was
  // already granted. The video stays open, so the reward event is posted ahead of the closed one.
  if (!core_->shown || !core_->shown->raiseReward || core_->shown->info.rewardEarned) return false;
  core_->shown->info.rewardEarned = true;
  core_->Post([raise = core_->shown->raiseReward, reward] { raise(reward); }, false);
  return true;
}

// The state is neither stored nor compared with the last one, so repeating a state raises the
// event again.
void DesktopAdNetwork::SetAppState(AppState state) {
  std::lock_guard lock(core_->mutex);
  // The network outlives its worker and its held events, so they may name it directly.
  core_->Post([this, state] { AppStateChanged.Raise(state); }, false);
}

std::vector<DesktopAdNetwork::BannerRecord> DesktopAdNetwork::Banners() const {
  std::lock_guard lock(core_->mutex);
  return core_->banners;
}

int DesktopAdNetwork::LoadCount(const std::string& adUnitId) const {
  std::lock_guard lock(core_->mutex);
  // Uses find so that asking about an unknown unit does not create a script for it.
  auto it = core_->units.find(adUnitId);
  return it == core_->units.end() ? 0 : it->second.loads;
}

bool DesktopAdNetwork::isInitialized() const {
  std::lock_guard lock(core_->mutex);
  return core_->initialized;
}

}  // namespace adsdk
