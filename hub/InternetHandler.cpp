#include "hub/InternetHandler.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"

using engine::WebRequest;

InternetHandler* InternetHandler::Instance = nullptr;

void InternetHandler::Awake() { Instance = this; }

void InternetHandler::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

engine::Routine InternetHandler::CheckInternetConnection(std::function<void(bool)> action) {
  auto request = WebRequest::Get(probeURL);
  // Any completed answer counts, however long: its body is dropped as it arrives, so a large
  // page costs no memory and is not cut off as too large.
  request->DiscardBody();
  request->Send();
  while (!request->isDone()) {
    if (timer <= timeOut) {
      timer += engine::Time::deltaTime();
      co_await engine::NextFrame();
    } else {
      failed = true;
      break;
    }
  }
  const bool reachable = !failed && request->result() == WebRequest::Result::Success;
  if (!reachable && !failed) engine::Log::Warning("connectivity probe failed: " + request->error());
  if (failed) {
    engine::Log::Warning("connectivity probe timed out");
    request->Abort();
  }
  if (action) action(reachable);
}
