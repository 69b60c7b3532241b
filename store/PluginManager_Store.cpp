// The hub's store operations: buying a product of a group by price type, price labels, and
// handing restored and new purchases to the entitlement bridge.

#include <algorithm>

#include "data/GameDataHandler.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/UIText.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "hub/ServerTimeText.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "platform/store/StoreTypes.h"
#include "store/BridgeManager_Vantor.h"
#include "store/InappPurchaseHandler.h"

using engine::Log;
using PriceType = PluginManager::InAppPriceType;

namespace {

// Reads the saved record rather than the store, so it answers before the catalogue arrives;
// without a record the player counts as not subscribed.
bool Subscribed() {
  return GameDataHandler::Instance && GameDataHandler::Instance->GameData &&
         GameDataHandler::Instance->GameData->IsSubscription50Purchased;
}

// Without server data this is false, and subscribers then get the normal variant of
// non-consumables.
bool IncludeNonConsumable() {
  return ServerDataHandler::Instance && ServerDataHandler::Instance->BaseData.IncludeNonConsumableInSubscription;
}

// A receipt for any variant makes the group owned, so someone who bought the discounted product is
// not sold the normal one as well.
bool Owned(const InappPurchaseHandler& client, const InappPurchaseHandler::InAppWithDiscountProduct& group) {
  return std::any_of(group.products.begin(), group.products.end(), [&](const std::string& id) {
    auto it = client.products.find(id);
    return it != client.products.end() && it->second && it->second->hasReceipt();
  });
}

}  // namespace

void PluginManager::PurchaseProduct(int NormalProductIndex, InAppPriceType inAppPriceType) {
  InappPurchaseHandler* client = InappPurchaseHandler::Instance;
  if (!client || client->products.empty()) {
    ShowToast(std::string(LocalizationKeys::kInternetNotAvailable));
    return;
  }
  if (NormalProductIndex < 0 || NormalProductIndex >= static_cast<int>(client->DiscountProducts.size())) {
    Log::Error("PurchaseProduct: no product group at position " + std::to_string(NormalProductIndex));
    return;
  }
  const auto& group = client->DiscountProducts[static_cast<std::size_t>(NormalProductIndex)];
  const std::vector<std::string>& products = group.products;
  const InAppProductType kind = group.productType;
  auto buy = [&](std::size_t i) {
    if (i >= products.size()) return;
    if (!client->products.count(products[i])) {
      Log::Error("PurchaseProduct: the store did not return \"" + products[i] + "\" (group " +
                 std::to_string(NormalProductIndex) + "); nothing bought");
      return;
    }
    client->PurchaseProduct(products[i]);
  };
  auto alreadyPurchased = [&] {
    ShowToast(LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kAlreadyPurchased));
  };
  switch (inAppPriceType) {
    case PriceType::Normal:
      if (kind == InAppProductType::NonConsumable) {
        if (Owned(*client, group)) {
          alreadyPurchased();
        } else {
          buy(0);
        }
      } else if (kind == InAppProductType::Consumable) {
        buy(0);
      }
      return;
    case PriceType::DisCount:
      if (kind != InAppProductType::Consumable && Owned(*client, group)) {
        alreadyPurchased();
      } else if (products.size() == 2) {
        buy(1);
      } else if (products.size() == 3) {
        buy(2);
      }
      return;
    case PriceType::Subscription:
      if (kind != InAppProductType::Consumable && Owned(*client, group)) {
        alreadyPurchased();
      } else if (products.size() == 1) {
        buy(0);
      } else if (products.size() == 2) {
        buy(1);
      }
      return;
    case PriceType::Normal_Subscription:
      if (!Subscribed()) {
        buy(0);
      } else if (kind == InAppProductType::NonConsumable) {
        if (Owned(*client, group)) {
          alreadyPurchased();
        } else {
          buy(IncludeNonConsumable() ? 1 : 0);
        }
      } else if (kind == InAppProductType::Consumable) {
        buy(1);
      }
      return;
    case PriceType::Normal_Discount: return;
  }
}

void PluginManager::SetProductText(int NormalProductIndex, engine::UIText* textObj, InAppPriceType inAppPriceType) {
  if (!textObj) return;
  InappPurchaseHandler* client = InappPurchaseHandler::Instance;
  if (!client || NormalProductIndex < 0 || NormalProductIndex >= static_cast<int>(client->DiscountProducts.size())) {
    Log::Error("SetProductText: no product group at position " + std::to_string(NormalProductIndex));
    return;
  }
  const std::vector<std::string>& products =
      client->DiscountProducts[static_cast<std::size_t>(NormalProductIndex)].products;
  int position = -1;
  if (!isInternetAvailable || client->products.empty()) {
    position = 0;
  } else {
    const int subscribedPosition = Subscribed() && IncludeNonConsumable() ? 1 : 0;
    switch (products.size()) {
      case 1: position = 0; break;
      case 2:
        switch (inAppPriceType) {
          case PriceType::Normal: position = 0; break;
          case PriceType::DisCount: position = 1; break;
          case PriceType::Normal_Subscription: position = subscribedPosition; break;
          case PriceType::Normal_Discount: break;
          case PriceType::Subscription: position = 1; break;
        }
        break;
      case 3:
        switch (inAppPriceType) {
          case PriceType::Normal: position = 0; break;
          case PriceType::DisCount: position = 2; break;
          case PriceType::Normal_Subscription: position = subscribedPosition; break;
          case PriceType::Normal_Discount:
          case PriceType::Subscription: break;
        }
        break;
      default: break;
    }
  }
  if (position < 0 || position >= static_cast<int>(products.size())) return;
  const std::string& id = products[static_cast<std::size_t>(position)];
  textObj->SetText(engine::PlayerPrefs::HasKey(id) ? engine::PlayerPrefs::GetString(id)
                                                   : LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kBuy));
}

// Reached both for purchases restored at start and for new ones. Each variant is reduced to its
// group's first product, whose position in InAppProducts selects the benefit. If that first
// product is at position 34, buying the group's second product also calls RestorePurchases(34). An
// identifier listed in several groups triggers one call for each.
void PluginManager::OnProductPurchased(const purchasing::Product& product) {
  InappPurchaseHandler* client = InappPurchaseHandler::Instance;
  if (!client) return;
  const std::string& id = product.definition.id;
  const std::vector<std::string>& list = client->InAppProducts;
  for (const auto& group : client->DiscountProducts) {
    if (group.products.empty() || std::find(group.products.begin(), group.products.end(), id) == group.products.end()) {
      continue;
    }
    auto at = std::find(list.begin(), list.end(), group.products[0]);
    // A group whose first product is missing from InAppProducts passes -1, which the bridge has to
    // accept as no position.
    const int index = at == list.end() ? -1 : static_cast<int>(at - list.begin());
    if (BridgeManager_Vantor::Instance) BridgeManager_Vantor::Instance->RestorePurchases(index);
  }
}

std::optional<engine::DateTime> PluginManager::StringToDateTime(const std::string& dateType) {
  return ServerTimeText::Parse(dateType);
}
