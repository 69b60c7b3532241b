#pragma once
// The state of one web request shared by its handle and the web worker: the settings fixed before
// it is sent, the worker's scratch state, and the outcome, which is published exactly once.

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/WebRequest.h"

namespace engine {

class WebTransfer {
 public:
  struct Outcome {
    WebRequest::Result result = WebRequest::Result::ConnectionError;
    long code = 0;
    std::string error;
    std::string body;
  };

  WebTransfer(std::string url, bool download, std::string downloadPath, WebRequest::DownloadCallback onComplete);

  // Settings: written by the owner before MarkSent, read by the worker afterwards.
  const std::string url;
  const bool download;
  const std::string downloadPath;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string invalidHeader;  // first rejected header name, reported when sent
  double timeoutSeconds = 0;
  std::size_t maxBodyBytes = WebRequest::kDefaultMaxBodyBytes;
  bool discardBody = false;
  std::vector<std::string> allowedSchemes = WebRequest::AllSchemes();
  std::string refusedScheme;      // set when sent with a scheme not allowed; the worker fails it
  WebRequest::AcceptFile accept;  // downloads: checks the finished file before the rename

  bool isDownload() const { return download; }

  // False when it was already sent or has finished; counts it as in flight otherwise.
  bool MarkSent();
  bool sent() const;

  // Publishes the outcome unless one was published already. `commit` runs under the same lock
  // just before publishing and may change the outcome, so a download's rename and an Abort from
  // another thread cannot both win.
  template <typename Commit>
  bool Finish(Outcome outcome, Commit&& commit);
  bool Finish(Outcome outcome) {
    return Finish(std::move(outcome), [](Outcome&) {});
  }
  bool FinishAborted();

  bool done() const { return done_.load(std::memory_order_acquire); }
  WebRequest::Result result() const;
  long responseCode() const;
  const std::string& body() const;
  const std::string& error() const;

  // Worker-thread state; nobody else touches it.
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  std::string incoming;
  std::size_t received = 0;
  std::FILE* file = nullptr;
  std::string tempPath;
  bool tooLarge = false;
  int writeErrno = 0;  // non-zero once writing the download file failed
  char errorBuffer[CURL_ERROR_SIZE] = {};
  WebRequest::DownloadCallback onComplete;

 private:
  void Published(bool wasInFlight);

  mutable std::mutex mutex_;
  bool sent_ = false;
  bool inFlight_ = false;
  bool finished_ = false;
  std::atomic<bool> done_{false};
  Outcome outcome_;
};

template <typename Commit>
bool WebTransfer::Finish(Outcome outcome, Commit&& commit) {
  bool wasInFlight = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_) {
      return false;
    }
    commit(outcome);
    finished_ = true;
    wasInFlight = inFlight_;
    inFlight_ = false;
    outcome_ = std::move(outcome);
    done_.store(true, std::memory_order_release);
  }
  Published(wasInFlight);
  return true;
}

}  // namespace engine
