#pragma once
// Weak handles: a reference to an engine object that tests as empty once the object is gone.

#include <memory>

namespace engine {

// Anything that can be referred to weakly carries a lifetime token; the token dies with it.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : token_(std::make_shared<char>(0)) {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  virtual ~Lifetime() = default;

  std::weak_ptr<void> LifetimeToken() const { return token_; }

 protected:
  // Ends weak references early (an object marked for destruction is already gone to them).
  void EndLifetime() { token_.reset(); }
  bool LifetimeEnded() const { return !token_; }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* target) {  // NOLINT: implicit from a pointer, like a plain reference
    if (target) {
      ptr_ = target;
      token_ = static_cast<const Lifetime*>(target)->LifetimeToken();
    }
  }
  Weak(T& target) : Weak(&target) {}  // NOLINT

  T* Get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }
  bool operator==(const Weak& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> token_;
};

}  // namespace engine
