#pragma once
// Tells the player what came of an action where nothing else on the screen does: a purchase of
// no-ads or of the VIP subscription went through, or an address (a house ad's link, the store
// page) could not be opened on this machine. Each notice is a short toast in the current
// language.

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

  void Start() override;
  void Update() override;

  // An address could not be opened. Safe from any thread; told from the next frame on.
  static void LinkNotOpened(const std::string& url);
  // The notice a product's purchase gives, as its text key; empty when it gives none here.
  static std::string_view NoticeFor(const purchasing::Product& product, const std::vector<std::string>& noAdsProducts);

 private:
  void Tell(std::string_view key);
  engine::Connection purchases_;
};
