/*
 * Names a product kind for the analytics events, with the number for a value not listed.
 */
#include "analytics/PurchasedProduct.h"

std::string PurchasedProduct::TypeName(Type type) {
  switch (type) {
    case Type::Consumable: return "Consumable";
    case Type::NonConsumable: return "NonConsumable";
    case Type::Subscription: return "Subscription";
  }
  return std::to_string(static_cast<int>(type));
}
