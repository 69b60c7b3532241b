#pragma once
// Tells the player what came of an action where nothing else on the screen does: a purchase of
// no-ads or of the VIP subscription went through, or an address (a house ad's link, the store
// page) could not be opened on this machine. Each notice is a short toast in the current
// language; one that would cover a toast the game has just given waits until that one is gone.

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace purchasing {
class DesktopStore;
struct Product;
}  // namespace purchasing

class PlayerNotices : public engine::Component {
 public:
  std::weak_ptr<purchasing::DesktopStore> store;
  std::vector<std::string> noAdsProducts;  // the no-ads product at each of its prices

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // An address could not be opened. Safe from any thread; told from the next frame on.
  static void LinkNotOpened(const std::string& url);
  // The notice a product's purchase gives, as its text key; empty when it gives none here.
  static std::string_view NoticeFor(const purchasing::Product& product, const std::vector<std::string>& noAdsProducts);

 private:
  struct Notice {
    std::string_view key;
    double notBefore;  // real time
  };
  void Queue(std::string_view key);
  void Tell(std::string_view key);

  engine::Connection purchases_;
  int logSink_ = 0;
  // Toasts the game has given, as its log tells, and how many there were at the last frame.
  std::shared_ptr<std::atomic<long>> toasts_ = std::make_shared<std::atomic<long>>(0);
  long toastsSeen_ = 0;
  double toastBusyUntil_ = -1;
  std::deque<Notice> queue_;
};
