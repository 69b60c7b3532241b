#pragma once
// An SDK event: handlers subscribe and unsubscribe on any thread, and the SDK raises it on a
// thread of its own. A handler removed while the event is being raised may still run once.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace adsdk {

template <class... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint64_t;  // 0 is no subscription

  SdkEvent() = default;
  SdkEvent(const SdkEvent&) = delete;
  SdkEvent& operator=(const SdkEvent&) = delete;

  Id Subscribe(Handler handler) {
    std::lock_guard lock(mutex_);
    Id id = nextId_++;
    handlers_.emplace_back(id, std::make_shared<Handler>(std::move(handler)));
    return id;
  }

  void Unsubscribe(Id id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
  }

  // Handlers run without the lock held, so they may subscribe or unsubscribe.
  void Raise(Args... args) const {
    std::vector<std::shared_ptr<Handler>> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot.reserve(handlers_.size());
      for (auto& entry : handlers_) snapshot.push_back(entry.second);
    }
    for (auto& handler : snapshot) (*handler)(args...);
  }

  std::size_t HandlerCount() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<Id, std::shared_ptr<Handler>>> handlers_;
  Id nextId_ = 1;
};

}  // namespace adsdk
