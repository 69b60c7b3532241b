#include "engine/Application.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {

struct AppState {
  ApplicationSettings settings;
  std::vector<std::string> opened;
  bool quit = false;
  bool paused = false;
};

AppState& A() {
  static AppState state;
  return state;
}

}  // namespace

ApplicationSettings& Application::Settings() { return A().settings; }

namespace {

// Store links and web pages only: other schemes (file:, intent:, javascript:, ...) could make
// the system opener run or reveal something on the device.
bool AllowedScheme(const std::string& url) {
  std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    scheme += c;
  }
  return scheme == "market" || scheme == "http" || scheme == "https";
}

}  // namespace

bool Application::OpenURL(const std::string& url) {
  if (!AllowedScheme(url)) {
    Log::Warning("open url refused (only market:, http: and https: addresses open): " + url);
    return false;
  }
  A().opened.push_back(url);
  Log::Info("open url: " + url);
  if (A().settings.opener) A().settings.opener(url);
  return true;
}

const std::vector<std::string>& Application::OpenedURLs() { return A().opened; }

void Application::Quit() { A().quit = true; }
bool Application::quitRequested() { return A().quit; }
bool Application::isPaused() { return A().paused; }

void Application::SetPaused(bool paused) {
  if (A().paused == paused) return;
  A().paused = paused;
  Engine::Pause(paused);
}

void Application::Reset() {
  A().opened.clear();
  A().quit = false;
  A().paused = false;
}

}  // namespace engine
