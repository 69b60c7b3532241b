/*
 * Tests whether the network answers by requesting probeURL and passes the verdict to a callback.
 * The check is a coroutine that gives up control each frame, so the game keeps running while it
 * waits.
 */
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
  // The body is never looked at; a small cap keeps a huge answer from costing memory.
  request->SetMaxBodyBytes(1u << 20);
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
  // Finishing is not enough: a request that ended in an error also counts as unreachable.
  const bool reachable = !failed && request->result() == WebRequest::Result::Success;
  if (!reachable && !failed) engine::Log::Warning("connectivity probe failed: " + request->error());
  if (failed) {
    engine::Log::Warning("connectivity probe timed out");
    // The request is still under way here, so it is stopped.
    request->Abort();
  }
  // The callback is optional.
  if (action) action(reachable);
}
