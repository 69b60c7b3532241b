// The content files read at start (level targets, house-ad settings) and the language texts'
// places: any text either is refused with a reason or gives what the game can play, and filling
// a text's places never reads past what it was given.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/scenes/HouseAdSettings.h"
#include "app/scenes/LevelTargets.h"
#include "l10n/TextTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto targets = LevelTargets::Parse(text)) {
    if (targets->empty()) std::abort();
    for (float t : *targets) {
      if (!(t > 0) || !std::isfinite(t)) std::abort();
    }
  } else if (targets.error().empty()) {
    std::abort();
  }
  if (auto settings = HouseAdSettings::Parse(text)) {
    const CommonData c = HouseAdSettings::Resolved(*settings, "http://127.0.0.1/creatives/");
    for (const std::string* link :
         {&c.MenuAd.VantorAd.Landscape_Link, &c.GifAd.gameGifLink, &c.MiniMoreGames.folderLocation}) {
      if (!link->empty() &&
          (link->rfind("http://127.0.0.1/creatives/", 0) != 0 || link->find("/../") != std::string::npos))
        std::abort();
    }
  } else if (settings.error().empty()) {
    std::abort();
  }
  const std::string filled = TextTemplate::Fill(text, {"a", "bb"});
  if (filled.size() > 2 * text.size()) std::abort();
  return 0;
}
