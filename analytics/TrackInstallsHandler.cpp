#include "analytics/TrackInstallsHandler.h"

#include <cctype>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/WebRequest.h"
#include "hub/RequestGuard.h"

using engine::Log;
using engine::PlayerPrefs;

TrackInstallsHandler* TrackInstallsHandler::Instance = nullptr;

void TrackInstallsHandler::Awake() {
  Instance = this;
  engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void TrackInstallsHandler::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

namespace {

// Percent-escapes everything but the unreserved characters, which a package identifier
// consists of anyway.
std::string EscapeQueryValue(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string TrackInstallsHandler::CountURL() const {
  return TrackServer + kCountPath + EscapeQueryValue(engine::Application::identifier());
}

engine::Routine TrackInstallsHandler::Initialize() {
  if (PlayerPrefs::HasKey(kCountedKey)) co_return;
  RequestGuard request(engine::WebRequest::Get(CountURL()), requestTimeoutSeconds, kMaxAnswerBytes);
  co_await engine::WaitUntil([&] { return request->isDone(); });
  // An error status means the server did not count this install, so it is a failure too:
  // the key stays absent and a later run tries again.
  if (request->result() != engine::WebRequest::Result::Success) {
    Log::Warning("Download count couldn't be increased");
  } else {
    Log::Info("Download count increased Successfully");
    PlayerPrefs::SetString(kCountedKey, "Increased");
    // Saved now: an app killed before its next save would otherwise count the install again.
    PlayerPrefs::Save();
  }
  isInitialized = true;
}
