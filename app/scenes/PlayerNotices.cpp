#include "app/scenes/PlayerNotices.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"
#include "hub/PluginManager.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "native/ToastPopupScript.h"
#include "platform/store/DesktopStore.h"

namespace {

// Addresses the opener gave up on, from whichever thread waited for it.
struct FailedLinks {
  std::mutex mutex;
  std::vector<std::string> urls;
};

FailedLinks& Failed() {
  static FailedLinks failed;
  return failed;
}

// The hub's log line for each toast, and how long the panel takes to show one and go.
constexpr std::string_view kToastLine = "toast: ";
constexpr double kToastSeconds =
    ToastPopupScript::kSlideInDelay + ToastPopupScript::kSlideSeconds * 2 + ToastPopupScript::kSlideOutDelay + 0.1;

}  // namespace

void PlayerNotices::LinkNotOpened(const std::string& url) {
  std::lock_guard lock(Failed().mutex);
  Failed().urls.push_back(url);
}

std::string_view PlayerNotices::NoticeFor(const purchasing::Product& product,
                                          const std::vector<std::string>& noAdsProducts) {
  if (product.definition.type == purchasing::ProductType::Subscription) return LocalizationKeys::kVipActivated;
  if (std::find(noAdsProducts.begin(), noAdsProducts.end(), product.definition.id) != noAdsProducts.end()) {
    return LocalizationKeys::kAdsRemoved;
  }
  // Coins, bullets and packs are announced by their own entitlement toasts.
  return {};
}

void PlayerNotices::Awake() {
  // The hub logs every toast it is asked for, from whichever part of the game asks.
  logSink_ = engine::Log::AddSink([toasts = toasts_](engine::LogLevel, const std::string& message) {
    if (message.rfind(kToastLine, 0) == 0) ++*toasts;
  });
}

void PlayerNotices::OnDestroy() { engine::Log::RemoveSink(logSink_); }

void PlayerNotices::Start() {
  if (auto s = store.lock()) {
    purchases_ = s->purchaseMade.Connect([this](const purchasing::Product& product) {
      const std::string_view notice = NoticeFor(product, noAdsProducts);
      if (!notice.empty()) Queue(notice);
    });
  }
}

void PlayerNotices::Queue(std::string_view key) {
  // A toast given since the last frame (a purchase's own benefit toast) keeps the panel for
  // its whole show.
  const double now = engine::Time::realtimeSinceStartup();
  if (toasts_->load() != toastsSeen_) toastBusyUntil_ = now + kToastSeconds;
  queue_.push_back({key, std::max(now, toastBusyUntil_)});
  if (queue_.size() == 1 && queue_.front().notBefore <= now) {
    Tell(key);
    queue_.pop_front();
  }
}

void PlayerNotices::Update() {
  std::vector<std::string> urls;
  {
    std::lock_guard lock(Failed().mutex);
    urls = std::exchange(Failed().urls, {});
  }
  for (const std::string& url : urls) engine::Log::Warning("could not open " + url + " on this machine");
  // One notice however many addresses failed together.
  if (!urls.empty()) Queue(LocalizationKeys::kLinkNotOpened);
  const double now = engine::Time::realtimeSinceStartup();
  if (!queue_.empty() && queue_.front().notBefore <= now) {
    Tell(queue_.front().key);
    queue_.pop_front();
    // The next one shows after this one.
    if (!queue_.empty()) queue_.front().notBefore = std::max(queue_.front().notBefore, now + kToastSeconds);
  }
  toastsSeen_ = toasts_->load();
}

void PlayerNotices::Tell(std::string_view key) {
  if (PluginManager::Instance) PluginManager::Instance->ShowToast(LanguageHandler::GetCurrentLanguageText(key));
  toastBusyUntil_ = engine::Time::realtimeSinceStartup() + kToastSeconds;
}
