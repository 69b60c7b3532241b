/*
 * Forwards static calls to JavaRuntime by class name; once Dispose has emptied the name, a call
 * only logs and returns nullopt.
 */
#include "engine/java/JavaClass.h"

#include "engine/Log.h"
#include "engine/java/JavaRuntime.h"

namespace engine {

std::optional<JavaValue> JavaClass::CallStaticWith(const std::string& method, const std::vector<JavaValue>& args) {
  if (className_.empty()) {
    Log::Error("java: static " + method + " called on a released class");
    return std::nullopt;
  }
  return JavaRuntime::CallStatic(className_, method, args);
}

}  // namespace engine
