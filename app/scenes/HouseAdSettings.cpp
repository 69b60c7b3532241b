#include "app/scenes/HouseAdSettings.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "hub/ConfigJson.h"

using nlohmann::json;

namespace {

const char* KindOf(const json& value) {
  if (value.is_object()) return "an object";
  if (value.is_array()) return "a list";
  if (value.is_string()) return "a text";
  if (value.is_boolean()) return "true or false";
  if (value.is_number_integer() || value.is_number_unsigned()) return "a whole number";
  if (value.is_number()) return "a number";
  return "null";
}

// The first place where `actual` does not fit the shape of the record's own JSON form `shape`:
// a key the record lacks or a value of another kind. The record's lists are lists of names.
std::optional<std::string> Misfit(const json& shape, const json& actual, const std::string& where) {
  if (shape.is_object()) {
    if (!actual.is_object()) return where + " is " + KindOf(actual) + ", not an object";
    for (const auto& [key, value] : actual.items()) {
      const std::string inner = where.empty() ? key : where + "." + key;
      const auto expected = shape.find(key);
      if (expected == shape.end()) return "unknown key " + inner;
      if (auto misfit = Misfit(*expected, value, inner)) return misfit;
    }
    return std::nullopt;
  }
  if (shape.is_array()) {
    if (!actual.is_array()) return where + " is " + KindOf(actual) + ", not a list";
    for (std::size_t i = 0; i < actual.size(); ++i) {
      if (!actual[i].is_string()) return where + "[" + std::to_string(i) + "] is " + KindOf(actual[i]) + ", not a text";
    }
    return std::nullopt;
  }
  const bool fits = shape.is_string()    ? actual.is_string()
                    : shape.is_boolean() ? actual.is_boolean()
                                         : actual.is_number_integer() || actual.is_number_unsigned();
  if (!fits) return where + " is " + KindOf(actual) + ", not " + KindOf(shape);
  return std::nullopt;
}

// A creative's name under the creatives folder: no scheme, no leading slash, no step outside.
bool IsRelativeName(const std::string& link) {
  if (link.empty()) return true;
  if (link.find("://") != std::string::npos || link.front() == '/' || link.find('\\') != std::string::npos) {
    return false;
  }
  for (std::size_t start = 0; start <= link.size();) {
    const std::size_t slash = link.find('/', start);
    const std::string part = link.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

template <class F>
void ForEachLink(CommonData& c, F&& f) {
  f("MenuAd.VantorAd.Landscape_Link", c.MenuAd.VantorAd.Landscape_Link);
  f("MenuAd.VantorAd.Portrait_Link", c.MenuAd.VantorAd.Portrait_Link);
  f("ExitPage.Landscape_Link", c.ExitPage.Landscape_Link);
  f("ExitPage.Portrait_Link", c.ExitPage.Portrait_Link);
  f("MiniMoreGames.folderLocation", c.MiniMoreGames.folderLocation);
  f("GifAd.gameGifLink", c.GifAd.gameGifLink);
}

}  // namespace

engine::Result<CommonData> HouseAdSettings::Parse(const std::string& text) {
  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded()) return engine::Error("not a JSON document");
  const json shape = json::parse(ConfigJson::ToJson(CommonData{}));
  if (auto misfit = Misfit(shape, document, "")) return engine::Error(*misfit);
  engine::Result<CommonData> parsed = ConfigJson::ParseCommonData(text);
  if (!parsed) return engine::Error(parsed.error());
  CommonData settings = std::move(parsed).value();
  std::optional<std::string> outside;
  ForEachLink(settings, [&outside](const char* name, const std::string& link) {
    if (!outside && !IsRelativeName(link))
      outside = std::string(name) + " \"" + link + "\" is not a name under the creatives folder";
  });
  if (outside) return engine::Error(*outside);
  if (settings.MiniMoreGames.isEnabled && settings.MiniMoreGames.miniGamesPkg.empty()) {
    return engine::Error("MiniMoreGames is enabled but lists no game");
  }
  return settings;
}

CommonData HouseAdSettings::Load() {
  const std::optional<std::string> text = engine::Resources::LoadText(kResourceName);
  if (!text) {
    engine::Log::Error(std::string("house ads: ") + kResourceName + " cannot be read; no house ad is promoted");
    return CommonData{};
  }
  engine::Result<CommonData> settings = Parse(*text);
  if (!settings) {
    engine::Log::Error("house ads: " + engine::Resources::AssetPath(kResourceName, ".txt") + ": " + settings.error() +
                       "; no house ad is promoted");
    return CommonData{};
  }
  return std::move(settings).value();
}

CommonData HouseAdSettings::Resolved(CommonData settings, const std::string& creatives) {
  ForEachLink(settings, [&creatives](const char*, std::string& link) {
    if (!link.empty()) link = creatives + link;
  });
  return settings;
}
