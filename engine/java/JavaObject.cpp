/*
 * Creates a native object through JavaRuntime and forwards calls to it by name, logging when there
 * is no object or the call returns nothing.
 */
#include "engine/java/JavaObject.h"

#include "engine/Log.h"
#include "engine/java/JavaRuntime.h"

namespace engine {

// The parameter has been moved from by the time New runs, so it reads the member; className_ must
// stay declared before native_.
JavaObject::JavaObject(std::string className, const std::vector<JavaValue>& constructorArgs)
    : className_(std::move(className)), native_(JavaRuntime::New(className_, constructorArgs)) {}

std::optional<JavaValue> JavaObject::CallWith(const std::string& method, const std::vector<JavaValue>& args) {
  if (!native_) {
    Log::Error("java: " + method + " called on no object" + (className_.empty() ? "" : " (" + className_ + ")"));
    return std::nullopt;
  }
  auto result = native_->Call(method, args);
  if (!result) {
    std::string text;
    for (const auto& a : args) text += (text.empty() ? "" : ", ") + a.ToString();
    Log::Error("java: " + className_ + "." + method + "(" + text + ") has no such method or failed");
  }
  return result;
}

}  // namespace engine
