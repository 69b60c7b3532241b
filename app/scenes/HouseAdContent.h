#pragma once
// The house ads' scene content: the download services of the start-up scene with the build-time
// cross-promotion record, the menu-ad page scene "BaseScene", and the menu's GIF ad and
// more-games slider.

#include <string>

#include "app/runtime/AppOptions.h"
#include "hub/CommonData.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class HouseAdContent {
 public:
  static constexpr const char* kBaseScene = "BaseScene";
  // Seconds a headless run shows the house creative before closing it as a player would.
  static constexpr float kHeadlessCloseSeconds = 3.0f;

  // The build-time cross-promotion record from the house-ad settings (HouseAdSettings). Its
  // creatives live on the publisher that serves the configuration document (scheme, host and
  // port of `baseDataUrl`), under /creatives/, unless the command line names their folder.
  static CommonData CommonDataFor(const AppOptions& options, const CommonData& settings);
  // "scheme://host[:port]" of an address; "" when it has none.
  static std::string Origin(const std::string& url);

  // Adds the house-ad loaders under the hub, fills the record, and sends start-up on to the
  // menu-ad page.
  static void AddStartupServices(engine::Scene& scene, engine::GameObject& hub, const AppOptions& options,
                                 const CommonData& settings);
  // The menu-ad page; it goes on to the scene the command line names.
  static void BuildBaseScene(engine::Scene& scene, const AppOptions& options);
  // The GIF ad in the menu's lower-right corner, the more-games icon and its slider.
  static void BuildMenuPromotions(engine::Scene& scene, int miniGames);
};
