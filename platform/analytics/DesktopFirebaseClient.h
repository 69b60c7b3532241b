#pragma once
// The desktop Firebase client: Analytics events go to "analytics-firebase.jsonl" in the
// persistent data folder; the dependency check and Cloud Messaging notifications run on the
// client's own worker thread, scripted by tests.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/analytics/AnalyticsEventFile.h"
#include "platform/analytics/FirebaseClient.h"

namespace platform {

class DesktopFirebaseClient : public FirebaseClient {
 public:
  static constexpr const char* kFileName = "analytics-firebase.jsonl";

  static DesktopFirebaseClient& Shared();

  DesktopFirebaseClient();
  ~DesktopFirebaseClient() override;

  // One line per event: {"type": "event", "name": ..., "parameters": {name: value, ...}}, an
  // integer parameter as a JSON integer, a double as a JSON number with a fraction part.
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
  void CheckAndFixDependenciesAsync(DependencyContinuation continuation) override;
  engine::Connection OnTokenReceived(TokenListener listener) override;
  engine::Connection OnMessageReceived(MessageListener listener) override;

  // ---- scripting
  // The answer of checks started from now on (Available at first).
  void SetDependencyStatus(DependencyStatus status);
  // Cloud Messaging notifications, delivered on the worker thread to the attached listeners.
  void DeliverToken(std::string token);
  void DeliverMessage(std::string from);
  // Returns once everything handed to the worker so far has run.
  void WaitUntilIdle();
  // The worker thread's id (default-constructed before the worker first ran).
  std::thread::id workerThreadId();
  std::size_t listenerCount();
  // Waits for the worker, detaches every listener and answers Available again.
  void ResetForTests();

  const AnalyticsEventFile& file() const { return file_; }

 private:
  template <class Listener>
  struct ListenerList {
    std::mutex mutex;
    int nextId = 1;
    std::vector<std::pair<int, std::shared_ptr<Listener>>> entries;
  };

  void Post(std::function<void()> task);
  void WorkerLoop();
  template <class Listener>
  static engine::Connection Attach(const std::shared_ptr<ListenerList<Listener>>& list, Listener listener);
  template <class Listener>
  static std::vector<std::shared_ptr<Listener>> Snapshot(ListenerList<Listener>& list);

  AnalyticsEventFile file_{kFileName};

  std::mutex mutex_;  // guards everything below up to the listener lists
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  bool running_ = false;  // a task is being run
  bool stop_ = false;
  std::thread worker_;
  std::thread::id workerId_;
  DependencyStatus status_ = DependencyStatus::Available;

  std::shared_ptr<ListenerList<TokenListener>> tokenListeners_ = std::make_shared<ListenerList<TokenListener>>();
  std::shared_ptr<ListenerList<MessageListener>> messageListeners_ = std::make_shared<ListenerList<MessageListener>>();
};

}  // namespace platform
