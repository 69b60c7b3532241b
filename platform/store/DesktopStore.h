#pragma once
// The purchasing service on the desktop, configured for Google Play. Its catalogue and the
// purchases the player owns live in a JSON file (by default "store.json" in the persistent
// data folder), so a person can set up a player who owns no-ads or a subscription and see the
// game restore it:
//
//   {
//     "failure": "",                      // optional: an initialisation failure to report
//                                         // ("PurchasingUnavailable", "NoProductsAvailable",
//                                         // "AppNotKnown")
//     "products": {                       // by store identifier
//       "deadlane.weekly": {"price": "$1.49", "amount": "1.49", "currency": "USD",
//                           "title": "Weekly VIP", "period": "P1W", "trial": "P3D"}
//     },
//     "owned": [                          // non-consumables and subscriptions
//       {"product": "deadlane.weekly", "purchased": "2026-12-20T09:30:00Z",
//        "renewing": true, "trial": false, "order": "GPA.1234", "legacy": false}
//     ]
//   }
//
// "purchased" is UTC; "renewing" (default true) false means the player cancelled; "legacy"
// writes a developer payload without the trial keys, as old purchases have. A missing file is
// written with the default catalogue and nothing owned; a file that cannot be read is left
// alone and the store reports itself unavailable.
//
// A purchase made here starts paid (a free trial is set up in the file). It waits for the player's answer (the confirm dialog of DesktopStoreScreen), or is
// confirmed at once when so configured (headless runs). Every callback reaches the listener at
// the start of a later frame, on the main thread.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Result.h"
#include "platform/store/StoreTypes.h"

namespace purchasing {

class DesktopStore : public Store,
                     public StoreController,
                     public ExtensionProvider,
                     public AppleExtensions,
                     public std::enable_shared_from_this<DesktopStore> {
 public:
  struct CatalogueEntry {
    std::string price;   // "$1.49"
    std::string amount;  // "1.49"
    std::string currency = "USD";
    std::string title;
    std::string period;  // subscriptions: ISO 8601 length of one period
    std::string trial;   // subscriptions: ISO 8601 length of the free trial, if any
  };
  enum class Confirm { Dialog, AtOnce };
  // What the player answers the next purchase (scripting for tests); nothing: the standing
  // `confirm` mode applies.
  enum class Answer { Confirm, Cancel, Decline };

  struct Settings {
    std::string path;  // the store file
    Confirm confirm = Confirm::Dialog;
    std::string packageName = "com.example.app";
    // Written into a missing store file.
    std::map<std::string, CatalogueEntry> defaultCatalogue;
    // The store's clock (UTC); the device's by default.
    std::function<engine::DateTime()> clock;
  };

  struct Pending {
    std::shared_ptr<Product> product;
    bool awaitingPlayer = false;
  };

  explicit DesktopStore(Settings settings);
  ~DesktopStore() override;
  DesktopStore(const DesktopStore&) = delete;
  DesktopStore& operator=(const DesktopStore&) = delete;

  // ---- Store
  void Initialize(std::shared_ptr<StoreListener> listener, const ConfigurationBuilder& config) override;
  SubscriptionInfo SubscriptionInfoOf(const Product& product, const std::string& introJson) const override;
  // ---- StoreController
  std::vector<std::shared_ptr<Product>> all() const override { return products_; }
  std::shared_ptr<Product> WithID(const std::string& id) const override;
  void InitiatePurchase(const std::shared_ptr<Product>& product) override;
  // ---- ExtensionProvider, AppleExtensions (Google Play has no introductory-price map)
  std::shared_ptr<AppleExtensions> GetAppleExtensions() override { return shared_from_this(); }
  std::map<std::string, std::string> GetIntroductoryPriceDictionary() const override { return {}; }

  // ---- the player's side
  // The purchase waiting for the player's answer, if any.
  const std::optional<Pending>& pending() const { return pending_; }
  // Answers the waiting purchase; false when none waits for the player.
  bool AnswerPending(bool confirm);
  void ScriptNextAnswer(Answer answer) { scripted_.push_back(answer); }

  // ---- what happened
  // A purchase the player confirmed went through and the game processed it: the store's own
  // "payment successful" moment, after which the player is told what they got.
  engine::Event<const Product&> purchaseMade;
  int initializeCount() const { return initializeCount_; }
  int purchaseCount() const { return purchaseCount_; }
  const Settings& settings() const { return settings_; }
  Settings& settings() { return settings_; }
  engine::DateTime Now() const;

 private:
  void Tick();
  // Runs `work` at the start of the next frame (never in the frame that posted it).
  void Post(std::function<void()> work);
  void Load();
  void Settle(bool confirm, PurchaseFailureReason refusal);
  engine::Result<void> RecordOwned(const Product& product, const std::string& order, engine::DateTime when);

  Settings settings_;
  std::shared_ptr<StoreListener> listener_;
  ConfigurationBuilder config_;
  std::vector<std::shared_ptr<Product>> products_;
  std::map<std::string, CatalogueEntry> catalogue_;
  std::optional<Pending> pending_;
  std::deque<Answer> scripted_;
  std::deque<std::pair<long, std::function<void()>>> queue_;
  engine::Connection tick_;
  bool initialized_ = false;
  int initializeCount_ = 0;
  int purchaseCount_ = 0;
};

}  // namespace purchasing
