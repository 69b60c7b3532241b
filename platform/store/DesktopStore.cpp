#include "platform/store/DesktopStore.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/store/GooglePlayReceipt.h"

using engine::Log;

namespace purchasing {
namespace {

using Json = nlohmann::json;

// A missing key and a value of the wrong type both give the fallback, so a slip in a hand-edited
// file does not throw.
std::string Text(const Json& object, const char* key, const std::string& fallback = "") {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool Flag(const Json& object, const char* key, bool fallback) {
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// "yyyy-MM-ddTHH:mm:ss" with an optional "Z"; UTC.
std::optional<engine::DateTime> ParseUtc(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
  // %n stores how many characters were read and does not count towards the result, so 6 means that
  // all the numbers were found. For "2026-12-20T09:30:00Z" used becomes 19 and the rest is "Z";
  // other trailing text, such as an offset, is refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6) {
    return std::nullopt;
  }
  const std::string rest = text.substr(static_cast<std::size_t>(used));
  if (!rest.empty() && rest != "Z") return std::nullopt;
  return engine::DateTime::FromParts(y, mo, d, h, mi, s);
}

std::string FormatUtc(engine::DateTime time) { return time.Format("yyyy-MM-ddTHH:mm:ssZ"); }

// An empty or unknown name matches no reason and gives no value, so Load carries on as normal.
std::optional<InitializationFailureReason> FailureNamed(const std::string& name) {
  for (auto r : {InitializationFailureReason::PurchasingUnavailable, InitializationFailureReason::NoProductsAvailable,
                 InitializationFailureReason::AppNotKnown}) {
    if (ToString(r) == name) return r;
  }
  return std::nullopt;
}

Json CatalogueJson(const std::map<std::string, DesktopStore::CatalogueEntry>& catalogue) {
  Json products = Json::object();
  for (const auto& [id, e] : catalogue) {
    Json p = {{"price", e.price}, {"amount", e.amount}, {"currency", e.currency}, {"title", e.title}};
    // Empty periods are left out; Load reads an absent key back as an empty string, so nothing is
    // lost.
    if (!e.period.empty()) p["period"] = e.period;
    if (!e.trial.empty()) p["trial"] = e.trial;
    products[id] = p;
  }
  return products;
}

}  // namespace

DesktopStore::DesktopStore(Settings settings) : settings_(std::move(settings)) {
  tick_ = engine::Engine::OnBeforeUpdate().Connect([this] { Tick(); });
}

DesktopStore::~DesktopStore() = default;

engine::DateTime DesktopStore::Now() const { return settings_.clock ? settings_.clock() : engine::DateTime::UtcNow(); }

void DesktopStore::Initialize(std::shared_ptr<StoreListener> listener, const ConfigurationBuilder& config) {
  listener_ = std::move(listener);
  config_ = config;
  ++initializeCount_;
  Log::Info("store: initialising with " + std::to_string(config.products().size()) + " products for " + config.store());
  Post([this] { Load(); });
}

void DesktopStore::Post(std::function<void()> work) {
  // The frame number is what delays the work: something posted in frame 7 is still held by a Tick
  // in frame 7 and runs in frame 8.
  queue_.emplace_back(engine::Time::frameCount(), std::move(work));
}

void DesktopStore::Tick() {
  const long frame = engine::Time::frameCount();
  std::deque<std::function<void()>> due;
  // Entries are appended in frame order, so the loop can stop at the first one that is not yet
  // due.
  while (!queue_.empty() && queue_.front().first < frame) {
    due.push_back(std::move(queue_.front().second));
    queue_.pop_front();
  }
  // The due work has already left queue_, so work that calls Post while running adds to the queue
  // without disturbing this loop, and its addition waits for a later frame.
  for (auto& work : due) work();
}

void DesktopStore::Load() {
  if (!listener_) return;
  // Clears the products along with the flag, so after a failed load InitiatePurchase refuses with
  // ProductUnavailable.
  auto fail = [this](InitializationFailureReason reason) {
    initialized_ = false;
    products_.clear();
    if (listener_) listener_->OnInitializeFailed(reason);
  };
  std::string text;
  if (!engine::AtomicFile::Read(settings_.path, text)) {
    Json fresh = {{"products", CatalogueJson(settings_.defaultCatalogue)}, {"owned", Json::array()}};
    // A failed write is only logged: the same content is parsed from memory below, and the store
    // still starts with the default catalogue.
    if (const auto written = engine::AtomicFile::Write(settings_.path, fresh.dump(2) + "\n"); !written) {
      Log::Warning("store: cannot write " + settings_.path + ": " + written.error());
    } else {
      Log::Info("store: wrote the default catalogue to " + settings_.path);
    }
    text = fresh.dump();
  }
  // With exceptions turned off, malformed text gives a discarded value, which is checked next
  // instead of being caught.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("store: " + settings_.path + " is not a JSON object; the store is unavailable");
    fail(InitializationFailureReason::PurchasingUnavailable);
    return;
  }
  if (auto reason = FailureNamed(Text(doc, "failure"))) {
    fail(*reason);
    return;
  }
  catalogue_.clear();
  if (auto it = doc.find("products"); it != doc.end() && it->is_object()) {
    for (const auto& [id, p] : it->items()) {
      if (!p.is_object()) continue;
      catalogue_[id] = {Text(p, "price"), Text(p, "amount"), Text(p, "currency", "USD"),
                        Text(p, "title"), Text(p, "period"), Text(p, "trial")};
    }
  }
  products_.clear();
  // The products follow the order of the game's configuration. One that the file's catalogue does
  // not list is left out, and if none remain the load ends as NoProductsAvailable.
  for (const ProductDefinition& d : config_.products()) {
    auto known = catalogue_.find(d.storeSpecificId);
    if (known == catalogue_.end()) continue;
    auto product = std::make_shared<Product>();
    product->definition = d;
    product->metadata = {known->second.price, known->second.amount, known->second.currency, known->second.title};
    products_.push_back(product);
  }
  if (auto it = doc.find("owned"); it != doc.end() && it->is_array()) {
    for (const Json& owned : *it) {
      if (!owned.is_object()) continue;
      const std::string id = Text(owned, "product");
      std::shared_ptr<Product> product;
      for (auto& p : products_) {
        if (p->definition.storeSpecificId == id) product = p;
      }
      // Consumables are not restored, even if the file lists one as owned.
      if (!product || product->definition.type == ProductType::Consumable) continue;
      auto when = ParseUtc(Text(owned, "purchased"));
      if (!when) {
        Log::Warning("store: owned \"" + id + "\" has no purchase time of the form 2026-12-20T09:30:00Z; skipped");
        continue;
      }
      GooglePlayPurchase purchase;
      // Without an "order" the id is derived from the product, so it is the same at each launch:
      // "deadlane.weekly" gives "GPA.desktop-deadlane.weekly".
      purchase.orderId = Text(owned, "order", "GPA.desktop-" + id);
      purchase.packageName = settings_.packageName;
      purchase.productId = id;
      purchase.purchaseToken = "token-" + purchase.orderId;
      purchase.purchaseTime = *when;
      const bool subscription = product->definition.type == ProductType::Subscription;
      purchase.autoRenewing = subscription && Flag(owned, "renewing", true);
      purchase.isFreeTrial = subscription && Flag(owned, "trial", false);
      purchase.legacyPayload = Flag(owned, "legacy", false);
      // The entry exists, because products_ was filled only from catalogued ids, so this lookup
      // does not insert a blank one.
      const CatalogueEntry& entry = catalogue_[id];
      if (subscription) {
        purchase.subscriptionPeriod = entry.period;
        purchase.freeTrialPeriod = entry.trial;
      }
      purchase.signature = "desktop";
      product->receipt = GooglePlayReceipt::Build(purchase);
      product->transactionID = purchase.orderId;
    }
  }
  if (products_.empty()) {
    fail(InitializationFailureReason::NoProductsAvailable);
    return;
  }
  // Set before the callback, so a purchase started from inside OnInitialized is not refused.
  // shared_from_this needs the store to be owned by a shared_ptr and throws otherwise.
  initialized_ = true;
  listener_->OnInitialized(shared_from_this(), shared_from_this());
}

SubscriptionInfo DesktopStore::SubscriptionInfoOf(const Product& product, const std::string& introJson) const {
  // Uses the store's own clock, so a clock set in the settings also decides when a subscription
  // has expired.
  return SubscriptionInfo::FromReceipt(product.receipt, introJson, Now());
}

std::shared_ptr<Product> DesktopStore::WithID(const std::string& id) const {
  for (const auto& p : products_) {
    if (p->definition.id == id) return p;
  }
  return nullptr;
}

void DesktopStore::InitiatePurchase(const std::shared_ptr<Product>& product) {
  // Refusals are posted too, so the caller hears of them in a later frame. The lambda holds its
  // own reference to the product until then.
  auto refuse = [this, product](PurchaseFailureReason reason) {
    Post([this, product, reason] {
      if (listener_) listener_->OnPurchaseFailed(product, reason);
    });
  };
  Log::Info("store: purchase of " + (product ? product->definition.id : std::string("?")) + " requested");
  if (!initialized_ || !product || !WithID(product->definition.id)) {
    refuse(PurchaseFailureReason::ProductUnavailable);
    return;
  }
  if (pending_) {
    refuse(PurchaseFailureReason::ExistingPurchasePending);
    return;
  }
  const ProductType type = product->definition.type;
  if (type == ProductType::NonConsumable && product->hasReceipt()) {
    refuse(PurchaseFailureReason::DuplicateTransaction);
    return;
  }
  if (type == ProductType::Subscription && product->hasReceipt() &&
      SubscriptionInfoOf(*product, "").isExpired() != Result::True) {
    refuse(PurchaseFailureReason::DuplicateTransaction);
    return;
  }
  // Set before the answer is chosen, so a second request in the same frame is refused as
  // ExistingPurchasePending.
  pending_ = Pending{product, false};
  // Scripted answers go before the configured mode, and one is used up per accepted purchase; a
  // refused request takes none. With Cancel queued and the AtOnce mode, the first purchase ends as
  // UserCancelled and the second is confirmed. Since awaitingPlayer stays false here,
  // AnswerPending cannot answer as well.
  if (!scripted_.empty()) {
    const Answer answer = scripted_.front();
    scripted_.pop_front();
    Post([this, answer] {
      Settle(answer == Answer::Confirm,
             answer == Answer::Cancel ? PurchaseFailureReason::UserCancelled : PurchaseFailureReason::PaymentDeclined);
    });
  } else if (settings_.confirm == Confirm::AtOnce) {
    Post([this] { Settle(true, PurchaseFailureReason::Unknown); });
  } else {
    pending_->awaitingPlayer = true;
  }
}

bool DesktopStore::AnswerPending(bool confirm) {
  if (!pending_ || !pending_->awaitingPlayer) return false;
  // Cleared at once, so a second click before the next frame returns false and does not queue
  // another Settle. pending_ itself stays until Settle runs, which keeps new purchases out.
  pending_->awaitingPlayer = false;
  // The answer reaches the game at the start of the next frame, as the store's callbacks do.
  Post([this, confirm] { Settle(confirm, PurchaseFailureReason::UserCancelled); });
  return true;
}

engine::Result<void> DesktopStore::RecordOwned(const Product& product, const std::string& order,
                                               engine::DateTime when) {
  std::string text;
  // The file is read again rather than written from memory, so its other fields and edits made
  // since loading are kept. If it is not a JSON object, an error is returned and the file stays
  // untouched.
  Json doc = engine::AtomicFile::Read(settings_.path, text) ? Json::parse(text, nullptr, false) : Json::object();
  if (doc.is_discarded() || !doc.is_object()) {
    return engine::Error("the store file is not a JSON object");
  }
  if (!doc.contains("owned") || !doc["owned"].is_array()) doc["owned"] = Json::array();
  Json& owned = doc["owned"];
  // A re-bought (expired) subscription replaces its old entry.
  for (auto it = owned.begin(); it != owned.end();) {
    if (it->is_object() && Text(*it, "product") == product.definition.storeSpecificId) {
      it = owned.erase(it);
    } else {
      ++it;
    }
  }
  // "renewing" and "trial" are not written; the next Load then takes their defaults, true and
  // false, which match a paid, renewing purchase.
  owned.push_back({{"product", product.definition.storeSpecificId}, {"purchased", FormatUtc(when)}, {"order", order}});
  return engine::AtomicFile::Write(settings_.path, doc.dump(2) + "\n");
}

void DesktopStore::Settle(bool confirm, PurchaseFailureReason refusal) {
  if (!pending_) return;
  std::shared_ptr<Product> product = pending_->product;
  pending_.reset();
  if (!confirm) {
    Log::Info("store: purchase of " + product->definition.id + " not made: " + ToString(refusal));
    if (listener_) listener_->OnPurchaseFailed(product, refusal);
    return;
  }
  const engine::DateTime now = Now();
  GooglePlayPurchase purchase;
  purchase.orderId =
      "GPA.desktop-" + std::to_string(GooglePlayReceipt::ToUnixMillis(now)) + "-" + std::to_string(++purchaseCount_);
  purchase.packageName = settings_.packageName;
  purchase.productId = product->definition.storeSpecificId;
  purchase.purchaseToken = "token-" + purchase.orderId;
  purchase.purchaseTime = now;
  purchase.signature = "desktop";
  const ProductType type = product->definition.type;
  if (type == ProductType::Subscription) {
    const CatalogueEntry& entry = catalogue_[purchase.productId];
    purchase.autoRenewing = true;
    purchase.subscriptionPeriod = entry.period;
  }
  if (type != ProductType::Consumable) {
    if (const auto recorded = RecordOwned(*product, purchase.orderId, now); !recorded) {
      // A purchase the store could not keep would be lost at the next launch: it is refused.
      Log::Error("store: cannot record the purchase of " + product->definition.id + ": " + recorded.error());
      if (listener_) listener_->OnPurchaseFailed(product, PurchaseFailureReason::PurchasingUnavailable);
      return;
    }
  }
  product->receipt = GooglePlayReceipt::Build(purchase);
  product->transactionID = purchase.orderId;
  Log::Info("store: purchase of " + product->definition.id + " confirmed (" + purchase.orderId + ")");
  const PurchaseProcessingResult result =
      listener_ ? listener_->ProcessPurchase({product}) : PurchaseProcessingResult::Pending;
  purchaseMade.Invoke(*product);
  // A consumable is used up once the game has processed it.
  if (type == ProductType::Consumable && result == PurchaseProcessingResult::Complete) {
    product->receipt.clear();
    product->transactionID.clear();
  }
}

}  // namespace purchasing
