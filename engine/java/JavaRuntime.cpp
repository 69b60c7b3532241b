/*
 * Keeps the process-wide tables of class factories and static methods, and the queue of messages
 * bound for scene objects. Making an object or calling a static method looks the function up under
 * classesLock and runs it once that lock is released. SendMessage only appends to the queue under
 * a lock of its own; the frame hook, which New and CallStatic put in place, later hands the queue
 * to SceneManager. Failures are logged and come back as a null pointer or an empty optional.
 */
#include "engine/java/JavaRuntime.h"

#include <sys/utsname.h>

#include <deque>
#include <map>
#include <mutex>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SystemHook.h"

namespace engine {
namespace {

struct Message {
  std::string object;
  std::string method;
  std::string argument;
};

std::string ArgumentsText(const std::vector<JavaValue>& args) {
  std::string text;
  for (const auto& a : args) text += (text.empty() ? "" : ", ") + a.ToString();
  return text;
}

// java.lang.System.getProperty for the properties the game asks about.
std::optional<JavaValue> SystemGetProperty(const std::vector<JavaValue>& args) {
  // Anything but one string argument is a failed call, which CallStatic logs; an unknown key is a
  // successful call that answers null.
  if (args.size() != 1 || !args[0].Get<std::string>()) return std::nullopt;
  const std::string& key = *args[0].Get<std::string>();
  if (key == "os.arch") {
    utsname name{};
    if (::uname(&name) != 0) return std::nullopt;
    return JavaValue(std::string(name.machine));
  }
  if (key == "os.name") return JavaValue("Linux");
  return JavaValue();  // an unknown property is null, as in Java
}

struct Runtime {
  std::mutex classesLock;  // guards classes and statics
  std::map<std::string, JavaRuntime::Factory> classes;
  std::map<std::string, std::map<std::string, JavaRuntime::StaticMethod>> statics;

  std::mutex messagesLock;  // guards messages
  std::deque<Message> messages;

  // The last function drops the waiting messages, under the lock because other threads may be
  // sending at that moment.
  SystemHook hook{&Engine::OnBeforeUpdate, [] { JavaRuntime::DeliverMessages(); },
                  [this] {
                    std::lock_guard lock(messagesLock);
                    messages.clear();
                  }};

  Runtime() { statics["java.lang.System"]["getProperty"] = SystemGetProperty; }
};

// Built on first use; C++ lets one thread run the constructor while others wait, so the first call
// may come from any thread.
Runtime& R() {
  static Runtime runtime;
  return runtime;
}

}  // namespace

void JavaRuntime::RegisterClass(const std::string& className, Factory factory) {
  std::lock_guard lock(R().classesLock);
  R().classes[className] = std::move(factory);
}

void JavaRuntime::RegisterStaticMethod(const std::string& className, const std::string& method, StaticMethod fn) {
  std::lock_guard lock(R().classesLock);
  R().statics[className][method] = std::move(fn);
}

bool JavaRuntime::HasClass(const std::string& className) {
  std::lock_guard lock(R().classesLock);
  // A name with static methods alone also counts, so true does not promise that New will succeed:
  // java.lang.System is present from the start but has no factory.
  return R().classes.count(className) != 0 || R().statics.count(className) != 0;
}

std::shared_ptr<JavaNative> JavaRuntime::New(const std::string& className, const std::vector<JavaValue>& args) {
  R().hook.Ensure();
  Factory factory;
  {
    std::lock_guard lock(R().classesLock);
    auto it = R().classes.find(className);
    // Copied so that it can run without the lock: a factory may itself register or make classes,
    // and a std::mutex cannot be locked twice by one thread.
    if (it != R().classes.end()) factory = it->second;
  }
  if (!factory) {
    Log::Error("java: class not found: " + className);
    return nullptr;
  }
  auto object = factory(args);
  if (!object) Log::Error("java: " + className + " refused the constructor arguments (" + ArgumentsText(args) + ")");
  return object;
}

std::optional<JavaValue> JavaRuntime::CallStatic(const std::string& className, const std::string& method,
                                                 const std::vector<JavaValue>& args) {
  R().hook.Ensure();
  StaticMethod fn;
  {
    std::lock_guard lock(R().classesLock);
    auto cls = R().statics.find(className);
    if (cls != R().statics.end()) {
      auto it = cls->second.find(method);
      if (it != cls->second.end()) fn = it->second;
    }
  }
  if (!fn) {
    Log::Error("java: no static method " + className + "." + method);
    return std::nullopt;
  }
  auto result = fn(args);
  // Only an empty optional is a failure; a void method answers a null JavaValue.
  if (!result) Log::Error("java: " + className + "." + method + "(" + ArgumentsText(args) + ") failed");
  return result;
}

void JavaRuntime::SendMessage(const std::string& objectName, const std::string& method, const std::string& argument) {
  std::lock_guard lock(R().messagesLock);
  R().messages.push_back({objectName, method, argument});
}

std::size_t JavaRuntime::PendingMessageCount() {
  std::lock_guard lock(R().messagesLock);
  return R().messages.size();
}

void JavaRuntime::DeliverMessages() {
  // A message's receiver may send more; those wait for the next frame.
  std::deque<Message> batch;
  {
    std::lock_guard lock(R().messagesLock);
    batch.swap(R().messages);
  }
  for (auto& m : batch) SceneManager::SendMessageTo(m.object, m.method, m.argument);
}

}  // namespace engine
