/*
 * Computes the save file's path on first use and caches it until reset.
 */
#include "hub/GameConstants_Vantor.h"

#include <optional>

#include "engine/Application.h"

namespace {
std::optional<std::string>& CachedPath() {
  static std::optional<std::string> path;
  return path;
}
}  // namespace

std::string GameConstants_Vantor::DATE_TIME_URL = "http://127.0.0.1:8765/time.php";

const std::string& GameConstants_Vantor::LocalGameDataPath() {
  auto& path = CachedPath();
  if (!path) path = engine::Application::persistentDataPath() + "/GameData.dat";
  return *path;
}

// References obtained earlier from LocalGameDataPath must not be used after this.
void GameConstants_Vantor::ResetForTests() { CachedPath().reset(); }
