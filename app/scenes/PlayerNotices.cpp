#include "app/scenes/PlayerNotices.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "hub/PluginManager.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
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

void PlayerNotices::Start() {
  if (auto s = store.lock()) {
    purchases_ = s->purchaseMade.Connect([this](const purchasing::Product& product) {
      const std::string_view notice = NoticeFor(product, noAdsProducts);
      if (!notice.empty()) Tell(notice);
    });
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
  if (!urls.empty()) Tell(LocalizationKeys::kLinkNotOpened);
}

void PlayerNotices::Tell(std::string_view key) {
  if (PluginManager::Instance) PluginManager::Instance->ShowToast(LanguageHandler::GetCurrentLanguageText(key));
}
