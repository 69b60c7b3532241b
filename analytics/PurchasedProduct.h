#pragma once
// A processed purchase as the store client hands it to the analytics fan-out: the store
// product's id, kind, localized price, currency and receipt, and the store client's signing key.

#include <string>

#include "analytics/Decimal.h"

struct PurchasedProduct {
  // The store service's three kinds of product.
  enum class Type { Consumable = 0, NonConsumable = 1, Subscription = 2 };

  std::string id;
  Type type = Type::Consumable;
  Decimal localizedPrice;
  std::string isoCurrencyCode;
  std::string receipt;
  // The store client's Base64Key, passed on as the purchase signature; never logged.
  std::string signature;

  // "Consumable", "NonConsumable" or "Subscription"; the number for any other value.
  static std::string TypeName(Type type);
};
