#include "app/scenes/LevelTargets.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

constexpr const char* kMetresKey = "targetMetres";
// Beyond this a level cannot be driven in one sitting; such a number is a slip of the keyboard.
constexpr double kLongestMetres = 1.0e6;

}  // namespace

engine::Result<std::vector<float>> LevelTargets::Parse(const std::string& text) {
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return engine::Error("not a JSON object");
  const auto list = document.find(kMetresKey);
  if (list == document.end() || !list->is_array()) {
    return engine::Error(std::string("no \"") + kMetresKey + "\" list");
  }
  if (list->empty()) return engine::Error(std::string("\"") + kMetresKey + "\" lists no level");
  std::vector<float> targets;
  targets.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    const double metres = entry.is_number() ? entry.get<double>() : std::nan("");
    if (!(metres > 0 && metres <= kLongestMetres)) {
      return engine::Error("level " + std::to_string(i + 1) + ": " + entry.dump() +
                           " is not a distance in metres above 0 and up to " +
                           std::to_string(static_cast<long>(kLongestMetres)));
    }
    targets.push_back(static_cast<float>(metres / 1000.0));
  }
  return targets;
}

std::vector<float> LevelTargets::Load() {
  const std::optional<std::string> text = engine::Resources::LoadText(kResourceName);
  if (!text) {
    engine::Log::Error(std::string("level targets: ") + kResourceName + " cannot be read; playing the built-in levels");
    return BuiltIn();
  }
  engine::Result<std::vector<float>> targets = Parse(*text);
  if (!targets) {
    engine::Log::Error(std::string("level targets: ") + engine::Resources::AssetPath(kResourceName, ".txt") + ": " +
                       targets.error() + "; playing the built-in levels");
    return BuiltIn();
  }
  return std::move(targets).value();
}

std::vector<float> LevelTargets::BuiltIn() {
  std::vector<float> targets;
  for (int level = 1; level <= 16; ++level) targets.push_back(static_cast<float>(level * 300 / 1000.0));
  return targets;
}
