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

void Application::OpenURL(const std::string& url) {
  A().opened.push_back(url);
  Log::Info("open url: " + url);
  if (A().settings.opener) A().settings.opener(url);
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
