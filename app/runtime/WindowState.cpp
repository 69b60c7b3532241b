#include "app/runtime/WindowState.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/Log.h"

namespace {

std::string PathIn(const std::string& dataDir) {
  return (std::filesystem::path(dataDir) / WindowState::kFileName).string();
}

// A whole number in [low, high] under `key`, or nothing.
std::optional<int> IntIn(const nlohmann::json& doc, const char* key, long long low, long long high) {
  const auto it = doc.find(key);
  if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
  const auto v = it->get<long long>();
  if (v < low || v > high) return std::nullopt;
  return static_cast<int>(v);
}

bool BoolIn(const nlohmann::json& doc, const char* key) {
  const auto it = doc.find(key);
  return it != doc.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

WindowState WindowState::FromJson(const std::string& text) {
  WindowState state;
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return state;
  state.fullscreen = BoolIn(doc, "fullscreen");
  state.maximized = BoolIn(doc, "maximized");
  state.width = IntIn(doc, "width", kMinSide, kMaxSide);
  state.height = IntIn(doc, "height", kMinSide, kMaxSide);
  if (!state.width || !state.height) state.width = state.height = std::nullopt;
  // Places on a desktop of several displays can be negative; far beyond any desktop is junk.
  state.x = IntIn(doc, "x", -65536, 65536);
  state.y = IntIn(doc, "y", -65536, 65536);
  if (!state.x || !state.y) state.x = state.y = std::nullopt;
  state.display = IntIn(doc, "display", 0, 63);
  return state;
}

std::string WindowState::ToJson() const {
  nlohmann::json doc = {{"fullscreen", fullscreen}, {"maximized", maximized}};
  if (width && height) {
    doc["width"] = *width;
    doc["height"] = *height;
  }
  if (x && y) {
    doc["x"] = *x;
    doc["y"] = *y;
  }
  if (display) doc["display"] = *display;
  return doc.dump(1) + "\n";
}

WindowState WindowState::Load(const std::string& dataDir) {
  std::string text;
  if (dataDir.empty() || !engine::AtomicFile::Read(PathIn(dataDir), text)) return {};
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    engine::Log::Warning(std::string(kFileName) + " cannot be read: the window opens as it would the first time");
    return {};
  }
  return FromJson(text);
}

engine::Result<void> WindowState::Save(const std::string& dataDir) const {
  if (dataDir.empty()) return engine::Error("no data folder");
  return engine::AtomicFile::Write(PathIn(dataDir), ToJson());
}
