/*
 * Drives the bridge that lets engine code call Java-style classes by name and lets them send
 * messages back. SetUp registers a factory for a test class; a JavaObject made with that name
 * passes each call, with its arguments as JavaValue, to the native object behind it. In the other
 * direction messages are queued from any thread and handed to a component, found by object and
 * method name, when the next frame runs. The last test covers which addresses the application
 * passes to its opener.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/java/JavaClass.h"
#include "engine/java/JavaObject.h"
#include "engine/java/JavaRuntime.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A native class that echoes and counts what it is called with.
class Echo : public JavaNative {
 public:
  // Filled before the method name and arguments are checked, so refused calls are recorded too.
  std::vector<std::string> calls;
  // The two empty results differ: std::nullopt means no such method or wrong arguments, while an
  // empty JavaValue is a proper answer with nothing in it.
  std::optional<JavaValue> Call(const std::string& method, const std::vector<JavaValue>& args) override {
    calls.push_back(method);
    if (method == "twice" && args.size() == 1 && args[0].Get<std::int32_t>())
      return JavaValue(*args[0].Get<std::int32_t>() * 2);
    // Get<bool>() is tested here for being present, not for being true; a false argument still
    // matches and gives "." instead of "!".
    if (method == "greet" && args.size() == 2 && args[0].Get<std::string>() && args[1].Get<bool>()) {
      return JavaValue(*args[0].Get<std::string>() + (*args[1].Get<bool>() ? "!" : "."));
    }
    if (method == "nothing" && args.empty()) return JavaValue();
    return std::nullopt;
  }
};

class Receiver : public Component {
 public:
  std::vector<std::string> got;
  // Kept alongside the text so that the test can show on which thread each delivery ran.
  std::vector<std::thread::id> threads;
  void Awake() override {
    RegisterMessage("OnNative", [this](const std::string& a) {
      got.push_back(a);
      threads.push_back(std::this_thread::get_id());
    });
  }
};

class JavaBridgeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    JavaRuntime::RegisterClass("com.example.Echo",
                               [](const std::vector<JavaValue>& args) -> std::shared_ptr<JavaNative> {
                                 // A null result is how a factory refuses its constructor
                                 // arguments; the JavaObject then turns out not valid.
                                 if (!args.empty()) return nullptr;
                                 return std::make_shared<Echo>();
                               });
  }
};

TEST_F(JavaBridgeTest, ObjectsAreMadeByClassNameAndCalledByMethodName) {
  JavaObject echo("com.example.Echo");
  ASSERT_TRUE(echo.valid());
  EXPECT_EQ(echo.CallAs<std::int32_t>("twice", 21), 42);
  EXPECT_EQ(echo.CallAs<std::string>("greet", "hi", true), "hi!");
  EXPECT_EQ(echo.Call("nothing"), JavaValue());
  // Wrong arguments or an unknown method: nothing, logged.
  EXPECT_FALSE(echo.Call("twice", "21"));
  // The method itself succeeds and answers 2, but that is not a string, so the typed call comes
  // back empty.
  EXPECT_FALSE(echo.CallAs<std::string>("twice", 1));
  EXPECT_FALSE(echo.Call("missing"));
  EXPECT_TRUE(Logged("com.example.Echo.missing() has no such method", LogLevel::Error));
  // Copies share one object; refused constructors and unknown classes give no object.
  JavaObject copy = echo;
  copy.Call("nothing");
  // Six calls through echo, three of them failed ones, and one through the copy. The cast holds
  // because the factory registered in SetUp makes nothing but Echo.
  EXPECT_EQ(static_cast<Echo*>(echo.native())->calls.size(), 7u);
  EXPECT_FALSE(JavaObject("com.example.Echo", {JavaValue(1)}).valid());
  JavaObject unknown("com.example.Nope");
  EXPECT_FALSE(unknown.valid());
  EXPECT_FALSE(unknown.Call("anything"));
  EXPECT_TRUE(Logged("class not found: com.example.Nope", LogLevel::Error));
}

TEST_F(JavaBridgeTest, StaticCallsAndTheirReleaseOnFailure) {
  JavaClass system("java.lang.System");
  auto arch = system.CallStaticAs<std::string>("getProperty", "os.arch");
  ASSERT_TRUE(arch);
  EXPECT_FALSE(arch->empty());
  // An unknown property is an answered call with an empty value, whereas the wrong argument type
  // on the next line gives no answer at all.
  EXPECT_EQ(system.CallStatic("getProperty", "no.such.property"), JavaValue());
  EXPECT_FALSE(system.CallStatic("getProperty", 5));
  EXPECT_FALSE(system.CallStatic("exit", 0));
  system.Dispose();
  EXPECT_FALSE(system.CallStatic("getProperty", "os.arch"));
}

TEST_F(JavaBridgeTest, MessagesFromAnyThreadArriveOnTheMainThreadInOrderNextFrame) {
  auto& object = SceneManager::CreateObject("PluginManager");
  auto& receiver = object.AddComponent<Receiver>();
  JavaObject echo("com.example.Echo");  // the runtime is in use
  // Joined at once, so all 100 messages are queued before the frame runs and none has been
  // delivered on the sending thread.
  std::thread([] {
    for (int i = 0; i < 100; ++i) JavaRuntime::SendMessage("PluginManager", "OnNative", std::to_string(i));
  }).join();
  JavaRuntime::SendMessage("Nobody", "OnNative", "lost");
  EXPECT_TRUE(receiver.got.empty());
  Engine::Frame(0.02f);
  ASSERT_EQ(receiver.got.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(receiver.got[static_cast<std::size_t>(i)], std::to_string(i));
  for (auto id : receiver.threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_TRUE(Logged("no object named Nobody", LogLevel::Warning));
  // Queued messages do not outlive an engine reset.
  JavaRuntime::SendMessage("PluginManager", "OnNative", "stale");
  Engine::Reset();
  EXPECT_EQ(JavaRuntime::PendingMessageCount(), 0u);
}

TEST_F(JavaBridgeTest, TheOpenerTakesOnlyStoreAndWebAddressesEachAsOneArgument) {
  std::vector<std::string> handed;
  // The lambda holds a reference to the local vector, so this opener must not be called after the
  // test returns.
  Application::Settings().opener = [&](const std::string& url) { handed.push_back(url); };
  // The scheme at the very start decides, in either letter case. Spaces and shell characters
  // further on do not matter, but anything before the scheme, or no scheme at all, means refusal.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"market://details?id=com.deadlane.highway", true},
      {"https://play.google.com/store/apps/details?id=x", true},
      {"http://example.com/", true},
      {"MARKET://details?id=a", true},
      {"market://details?id=a b; rm -rf ~ && $(reboot) `id` | cat > /tmp/x", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"-e market://details?id=a", false},
      {"details?id=com.deadlane.highway", false},
      {"", false},
      {":market", false},
  };
  std::vector<std::string> expected;
  for (const auto& [url, allowed] : cases) {
    EXPECT_EQ(Application::OpenURL(url), allowed) << url;
    if (allowed) expected.push_back(url);
  }
  // Accepted addresses arrive in order and unchanged, capitals and spaces included; refused ones
  // appear in neither list.
  EXPECT_EQ(handed, expected);
  EXPECT_EQ(Application::OpenedURLs(), expected);
  EXPECT_TRUE(Logged("open url refused", LogLevel::Warning));
}

}  // namespace
