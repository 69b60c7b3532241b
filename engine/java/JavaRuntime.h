#pragma once
// The Java side of the bridge: the classes native objects are made from (by class name),
// their static methods, and the messages native code sends back to a scene object by object
// name and method name. Messages may be sent from any thread; they are delivered on the main
// thread, in the order sent, before the updates of the next frame. Registered classes stay
// across engine resets (they are the installed code); queued messages do not.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/JavaNative.h"
#include "engine/java/JavaValue.h"

namespace engine {

class JavaRuntime {
 public:
  using Factory = std::function<std::shared_ptr<JavaNative>(const std::vector<JavaValue>& constructorArgs)>;
  using StaticMethod = std::function<std::optional<JavaValue>(const std::vector<JavaValue>& args)>;

  // A later registration of the same name replaces the earlier one.
  static void RegisterClass(const std::string& className, Factory factory);
  static void RegisterStaticMethod(const std::string& className, const std::string& method, StaticMethod fn);
  static bool HasClass(const std::string& className);

  // A new native object, or nullptr (logged) when the class is unknown or refuses the arguments.
  static std::shared_ptr<JavaNative> New(const std::string& className, const std::vector<JavaValue>& args);
  // Nothing (logged) when the class or method is unknown or the call failed.
  static std::optional<JavaValue> CallStatic(const std::string& className, const std::string& method,
                                             const std::vector<JavaValue>& args);

  // Queues a message for the named scene object (any thread). Delivery needs the runtime to
  // be in use on the main thread (a native object made, a static call made) in this run.
  static void SendMessage(const std::string& objectName, const std::string& method, const std::string& argument);
  static std::size_t PendingMessageCount();
  // Delivers the queued messages now (main thread); the frame does this by itself.
  static void DeliverMessages();
};

}  // namespace engine
