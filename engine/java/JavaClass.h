#pragma once
// A handle to a Java class for its static methods. Releasing it (Dispose, or the handle going
// out of scope) is all the clean-up a failed call needs.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/java/JavaValue.h"

namespace engine {

class JavaClass {
 public:
  explicit JavaClass(std::string className) : className_(std::move(className)) {}

  const std::string& className() const { return className_; }
  bool valid() const { return !className_.empty(); }

  std::optional<JavaValue> CallStaticWith(const std::string& method, const std::vector<JavaValue>& args);
  template <class... Args>
  std::optional<JavaValue> CallStatic(const std::string& method, Args&&... args) {
    return CallStaticWith(method, {JavaValue(std::forward<Args>(args))...});
  }
  template <class T, class... Args>
  std::optional<T> CallStaticAs(const std::string& method, Args&&... args) {
    auto result = CallStatic(method, std::forward<Args>(args)...);
    if (!result || !result->template Get<T>()) return std::nullopt;
    return *result->template Get<T>();
  }

  void Dispose() { className_.clear(); }

 private:
  std::string className_;
};

}  // namespace engine
