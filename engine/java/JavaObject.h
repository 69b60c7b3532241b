#pragma once
// A handle to a native object made by class name: calls its methods by name with boxed
// arguments. Copies share the object; it is released when the last handle goes (or on
// Dispose). A handle without an object logs each call and gives nothing.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/java/JavaNative.h"
#include "engine/java/JavaValue.h"

namespace engine {

class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(std::string className, const std::vector<JavaValue>& constructorArgs = {});

  bool valid() const { return static_cast<bool>(native_); }
  const std::string& className() const { return className_; }
  // The object itself, for the desktop's own use (renderer, tests).
  JavaNative* native() const { return native_.get(); }

  // The result (null for void methods), or nothing when the call could not be made.
  std::optional<JavaValue> CallWith(const std::string& method, const std::vector<JavaValue>& args);
  template <class... Args>
  std::optional<JavaValue> Call(const std::string& method, Args&&... args) {
    return CallWith(method, {JavaValue(std::forward<Args>(args))...});
  }
  // The result as T, or nothing when the call failed or answered another type.
  template <class T, class... Args>
  std::optional<T> CallAs(const std::string& method, Args&&... args) {
    auto result = Call(method, std::forward<Args>(args)...);
    if (!result || !result->template Get<T>()) return std::nullopt;
    return *result->template Get<T>();
  }

  void Dispose() { native_.reset(); }

 private:
  std::string className_;
  std::shared_ptr<JavaNative> native_;
};

}  // namespace engine
