/*
 * Stands in for Firebase on the desktop. Events are written to the file on the caller's thread,
 * while dependency answers and messages go through Post into a queue that one worker thread
 * empties in order. Listener lists have locks of their own, apart from the queue's mutex_, and
 * listeners run with neither held, so they may attach, disconnect or post more work.
 */
#include "platform/analytics/DesktopFirebaseClient.h"

#include <exception>
#include <type_traits>

#include "engine/Log.h"

namespace platform {

DesktopFirebaseClient& DesktopFirebaseClient::Shared() {
  static DesktopFirebaseClient client;
  return client;
}

DesktopFirebaseClient::DesktopFirebaseClient() = default;

// The flag is set under the lock so the worker cannot miss it between testing its condition and
// going to sleep. Tasks still queued are run before the join returns.
DesktopFirebaseClient::~DesktopFirebaseClient() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void DesktopFirebaseClient::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const auto& parameter : parameters) {
    // The visit stores the value with the type it holds, so integers and doubles stay distinct in
    // the JSON.
    std::visit([&](const auto& v) { values[parameter.name] = v; }, parameter.value);
  }
  nlohmann::ordered_json record;
  record["type"] = "event";
  record["name"] = name;
  record["parameters"] = std::move(values);
  file_.Append(record);
}

void DesktopFirebaseClient::CheckAndFixDependenciesAsync(DependencyContinuation continuation) {
  DependencyStatus status;
  {
    std::lock_guard lock(mutex_);
    // Fixed at the time of the call: a later SetDependencyStatus does not alter an answer already
    // queued.
    status = status_;
  }
  Post([continuation = std::move(continuation), status] {
    if (continuation) continuation(status);
  });
}

void DesktopFirebaseClient::SetDependencyStatus(DependencyStatus status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

template <class Listener>
engine::Connection DesktopFirebaseClient::Attach(const std::shared_ptr<ListenerList<Listener>>& list,
                                                 Listener listener) {
  int id;
  {
    std::lock_guard lock(list->mutex);
    id = list->nextId++;
    list->entries.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  }
  // The connection holds the list weakly, so disconnecting after the client is gone does nothing.
  std::weak_ptr<ListenerList<Listener>> weak = list;
  return engine::Connection([weak, id] {
    if (auto l = weak.lock()) {
      std::lock_guard lock(l->mutex);
      std::erase_if(l->entries, [id](const auto& entry) { return entry.first == id; });
    }
  });
}

// Copies the pointers under the lock so the caller can run the listeners without it. The shared
// ownership keeps a listener alive even if it is removed during the run.
template <class Listener>
std::vector<std::shared_ptr<Listener>> DesktopFirebaseClient::Snapshot(ListenerList<Listener>& list) {
  std::lock_guard lock(list.mutex);
  std::vector<std::shared_ptr<Listener>> out;
  out.reserve(list.entries.size());
  for (auto& entry : list.entries) out.push_back(entry.second);
  return out;
}

engine::Connection DesktopFirebaseClient::OnTokenReceived(TokenListener listener) {
  return Attach(tokenListeners_, std::move(listener));
}

engine::Connection DesktopFirebaseClient::OnMessageReceived(MessageListener listener) {
  return Attach(messageListeners_, std::move(listener));
}

void DesktopFirebaseClient::DeliverToken(std::string token) {
  auto list = tokenListeners_;
  // The snapshot is taken when the task runs, not here, so a listener attached in between is still
  // called.
  Post([list, token = std::move(token)] {
    for (auto& listener : Snapshot(*list)) {
      if (*listener) (*listener)(token);
    }
  });
}

void DesktopFirebaseClient::DeliverMessage(std::string from) {
  auto list = messageListeners_;
  Post([list, from = std::move(from)] {
    for (auto& listener : Snapshot(*list)) {
      if (*listener) (*listener)(from);
    }
  });
}

std::size_t DesktopFirebaseClient::listenerCount() {
  std::size_t n = 0;
  {
    std::lock_guard lock(tokenListeners_->mutex);
    n += tokenListeners_->entries.size();
  }
  std::lock_guard lock(messageListeners_->mutex);
  return n + messageListeners_->entries.size();
}

void DesktopFirebaseClient::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // The first task starts the thread; the new worker waits on mutex_ until this block ends.
    if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
  }
  wake_.notify_one();
}

void DesktopFirebaseClient::WorkerLoop() {
  std::unique_lock lock(mutex_);
  workerId_ = std::this_thread::get_id();
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
    // stop_ alone does not end the loop; the queue has to be empty too.
    if (tasks_.empty()) return;  // stopping, nothing left
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    // Set under the same lock as the pop, so WaitUntilIdle never sees an empty queue while a task
    // is still under way.
    running_ = true;
    lock.unlock();
    // An exception leaving the thread's function would end the process, so failures are logged and
    // the loop goes on.
    try {
      task();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Firebase task failed: ") + e.what());
    } catch (...) {
      engine::Log::Error("Firebase task failed");
    }
    lock.lock();
    running_ = false;
    if (tasks_.empty()) idle_.notify_all();
  }
}

// Must not be called from a task: running_ stays true until that task returns, so the wait would
// never end.
void DesktopFirebaseClient::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return tasks_.empty() && !running_; });
}

std::thread::id DesktopFirebaseClient::workerThreadId() {
  std::lock_guard lock(mutex_);
  return workerId_;
}

void DesktopFirebaseClient::ResetForTests() {
  // Waiting first lets queued deliveries reach the listeners that are still attached.
  WaitUntilIdle();
  {
    std::lock_guard lock(mutex_);
    status_ = DependencyStatus::Available;
  }
  {
    std::lock_guard lock(tokenListeners_->mutex);
    tokenListeners_->entries.clear();
  }
  std::lock_guard lock(messageListeners_->mutex);
  messageListeners_->entries.clear();
}

}  // namespace platform
