#pragma once
// A small signal: listeners connect and get a connection that disconnects when it goes away.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Connection {
 public:
  Connection() = default;
  explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
  Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, {})) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      disconnect_ = std::exchange(other.disconnect_, {});
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect() {
    if (disconnect_) std::exchange(disconnect_, {})();
  }
  // Keeps the listener for the event's whole life.
  void Release() { disconnect_ = {}; }

 private:
  std::function<void()> disconnect_;
};

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() : slots_(std::make_shared<Slots>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Connection Connect(Listener listener) {
    int id = slots_->nextId++;
    slots_->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
    std::weak_ptr<Slots> weak = slots_;
    return Connection([weak, id] {
      if (auto slots = weak.lock()) {
        std::erase_if(slots->entries, [id](const Entry& e) { return e.id == id; });
      }
    });
  }

  // Connects a listener for the event's whole life (nothing to keep).
  void ConnectForever(Listener listener) { Connect(std::move(listener)).Release(); }

  // Listeners may connect or disconnect while the event is being raised: each call reads
  // the list anew, and a listener removed meanwhile is not called.
  void Invoke(Args... args) {
    if (slots_->entries.empty()) return;
    auto slots = slots_;
    std::vector<std::weak_ptr<Listener>> snapshot;
    snapshot.reserve(slots->entries.size());
    for (auto& e : slots->entries) snapshot.push_back(e.listener);
    for (auto& weak : snapshot) {
      if (auto listener = weak.lock()) (*listener)(args...);
    }
  }

  std::size_t ListenerCount() const { return slots_->entries.size(); }
  void Clear() { slots_->entries.clear(); }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Listener> listener;
  };
  struct Slots {
    std::vector<Entry> entries;
    int nextId = 1;
  };
  std::shared_ptr<Slots> slots_;
};

}  // namespace engine
