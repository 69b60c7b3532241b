#pragma once
// What a native (Java-side) object offers the bridge: methods called by name with boxed
// arguments. Desktop stand-ins of native plug-ins implement it and register their class with
// the JavaRuntime.

#include <optional>
#include <string>
#include <vector>

#include "engine/java/JavaValue.h"

namespace engine {

class JavaNative {
 public:
  virtual ~JavaNative() = default;
  // The method's result (a null value for void methods), or nothing when the object has no
  // such method for these arguments or the call failed.
  virtual std::optional<JavaValue> Call(const std::string& method, const std::vector<JavaValue>& args) = 0;
};

}  // namespace engine
