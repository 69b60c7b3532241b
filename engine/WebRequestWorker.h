#pragma once
// The one background thread behind every WebRequest: a libcurl multi loop that also reads local
// files, publishes outcomes, runs download callbacks and counts what is in flight.

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WebTransfer;

class WebRequestWorker {
 public:
  static WebRequestWorker& Instance();

  WebRequestWorker(const WebRequestWorker&) = delete;
  WebRequestWorker& operator=(const WebRequestWorker&) = delete;

  // Any thread. During a shutdown the transfer ends at once as aborted.
  void Submit(std::shared_ptr<WebTransfer> transfer);
  // Any thread: makes the loop look at its transfers again (after an Abort).
  void Wake();
  // Any thread: starts the loop's thread unless it runs or is shutting down.
  void Prestart();
  // Aborts everything and joins the thread. From a download callback it only asks the thread
  // to stop, since a thread cannot join itself.
  void Shutdown();

  std::size_t InFlight() const { return inFlight_.load(std::memory_order_acquire); }
  bool WaitForAnyCompletion(double maxSeconds);

  void NoteSent();
  void NoteFinished(bool wasInFlight);

 private:
  WebRequestWorker();
  ~WebRequestWorker();

  bool StartLocked();  // with mutex_ held: the thread runs afterwards unless it could not start
  void Run();
  void Begin(const std::shared_ptr<WebTransfer>& transfer);
  bool Configure(WebTransfer& transfer);
  void ReadLocal(WebTransfer& transfer, const std::string& path);
  void CollectFinished();
  void Complete(WebTransfer& transfer, CURLcode code);
  void Detach(const std::shared_ptr<WebTransfer>& transfer);
  void AbortAll(std::vector<std::shared_ptr<WebTransfer>>& queued);

  std::mutex mutex_;  // guards the fields up to active_
  std::vector<std::shared_ptr<WebTransfer>> queue_;
  CURLM* multi_ = nullptr;  // made and cleaned up by the loop's thread
  std::thread thread_;
  std::thread::id workerId_;
  bool running_ = false;
  bool stopping_ = false;
  bool startFailed_ = false;  // the running thread could not make its multi handle

  std::mutex shutdownMutex_;  // one shutdown at a time

  std::vector<std::shared_ptr<WebTransfer>> active_;  // worker thread only

  mutable std::mutex completionMutex_;
  std::condition_variable completed_;
  std::uint64_t generation_ = 0;
  std::uint64_t observed_ = 0;
  std::atomic<std::size_t> inFlight_{0};
};

}  // namespace engine
