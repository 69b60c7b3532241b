#include "engine/Application.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {

struct AppState {
  ApplicationSettings settings;
  std::vector<std::string> opened;
  bool quit = false;
  bool background = false;
  std::vector<const void*> covers;
  bool paused() const { return background || !covers.empty(); }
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
bool Application::isPaused() { return A().paused(); }
bool Application::isInBackground() { return A().background; }
bool Application::isCovered() { return !A().covers.empty(); }

namespace {

// Runs `change` and sends the notifications a phone sends when it flips the paused state:
// focus goes before the pause, and comes back after the resume.
template <class Change>
void ChangePauseState(Change change) {
  const bool before = A().paused();
  change();
  const bool after = A().paused();
  if (before == after) return;
  if (after) {
    Engine::Focus(false);
    Engine::Pause(true);
  } else {
    Engine::Pause(false);
    Engine::Focus(true);
  }
}

}  // namespace

void Application::SetPaused(bool paused) {
  ChangePauseState([paused] { A().background = paused; });
}

void Application::SetCoveredBy(const void* owner, bool covered) {
  ChangePauseState([owner, covered] {
    auto& covers = A().covers;
    const auto it = std::find(covers.begin(), covers.end(), owner);
    if (covered && it == covers.end()) covers.push_back(owner);
    if (!covered && it != covers.end()) covers.erase(it);
  });
}

void Application::Reset() {
  A().opened.clear();
  A().quit = false;
  A().background = false;
  A().covers.clear();
}

}  // namespace engine
