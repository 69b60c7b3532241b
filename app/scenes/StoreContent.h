#pragma once
// The store's part of the scene content: the product list and groups, the store client, the
// entitlement bridge and the desktop purchasing service in the start-up scene; the
// subscription page and the menu's VIP and no-ads buttons in the menu scene.

#include <map>
#include <string>
#include <vector>

#include "app/runtime/AppOptions.h"
#include "platform/store/DesktopStore.h"
#include "store/InappPurchaseHandler.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class StoreContent {
 public:
  static const std::vector<std::string>& InAppProducts();
  static const std::vector<InappPurchaseHandler::InAppWithDiscountProduct>& DiscountProducts();
  // What a missing store file is written with.
  static const std::map<std::string, purchasing::DesktopStore::CatalogueEntry>& DefaultCatalogue();
  // Adds the store's services under the hub's object (they survive scene loads with it).
  static void AddServices(engine::Scene& scene, engine::GameObject& hubObject, const AppOptions& options);
  // The subscription page and the menu's store buttons.
  static void BuildMenuStore(engine::Scene& scene);
};
