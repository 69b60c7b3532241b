/*
 * Checks how the Firebase handler deals with the dependency check: an available answer attaches
 * the token and message listeners on the main thread, another answer leaves them off. Two tests
 * use the desktop client, whose worker thread gives the answer by itself. The last one first
 * installs HeldFirebase, which keeps the continuation until the handler has been destroyed, and
 * then checks with the desktop client that destruction detaches the listeners.
 */
#include <memory>
#include <thread>

#include "analytics/AnalyticsHandler_Vantor.h"
#include "analytics/FirebaseAnalyticsHandler_Vantor.h"
#include "engine/Object.h"
#include "hub/PluginManager.h"
#include "tests/analytics/AnalyticsFixture.h"

using platform::DesktopFirebaseClient;
using platform::FirebaseClient;
using Status = FirebaseClient::DependencyStatus;

namespace {

DesktopFirebaseClient& Desktop() { return DesktopFirebaseClient::Shared(); }

// Keeps the dependency check's continuation so a test decides when, and on which thread, the
// answer arrives.
class HeldFirebase : public FirebaseClient {
 public:
  void LogEvent(const std::string&, const std::vector<Parameter>&) override { ++events; }
  void CheckAndFixDependenciesAsync(DependencyContinuation continuation) override { held = std::move(continuation); }
  engine::Connection OnTokenReceived(TokenListener) override {
    // Counts the attempt and returns an empty connection, so a test can tell that the handler
    // tried to listen even though nothing is ever delivered.
    ++attached;
    return {};
  }
  engine::Connection OnMessageReceived(MessageListener) override {
    ++attached;
    return {};
  }
  void AnswerFromAnotherThread(Status status) {
    // Joining at once means the continuation has returned when this method does, so what is left
    // to happen is the work it queued. A continuation must already be held.
    std::thread([&] { held(status); }).join();
  }

  DependencyContinuation held;
  int events = 0;
  int attached = 0;
};

class InstallGuard {
 public:
  explicit InstallGuard(FirebaseClient* client) { FirebaseClient::Install(client); }
  // Clears the installed pointer, which refers to a local object of the test. The guard has to be
  // declared after that object so that it is destroyed first.
  ~InstallGuard() { FirebaseClient::Install(nullptr); }
};

}  // namespace

TEST_F(AnalyticsTest, AvailableDependenciesAttachTheMessagingListenersOnTheMainThread) {
  BootToNextScene(true);
  LogLine line;
  ASSERT_TRUE(FindLog("Firebase Avaialble", line));
  // The message about success is logged at Error level, just like the one about missing
  // dependencies.
  EXPECT_EQ(line.level, engine::LogLevel::Error);
  // The check's answer came on the library's thread and was handed over.
  EXPECT_NE(Desktop().workerThreadId(), mainThread_);
  EXPECT_EQ(line.thread, mainThread_);
  EXPECT_EQ(Desktop().listenerCount(), 2u);

  Desktop().DeliverToken("fcm-token-1234567890");
  Desktop().DeliverMessage("1234567890");
  // Deliveries are logged on the client's worker thread, so the log is read only once that thread
  // is idle.
  Desktop().WaitUntilIdle();
  // Only the first four characters and the length of the token are logged; the next check makes
  // sure the full text is not.
  ASSERT_TRUE(FindLog("Received Registration Token: fcm-... (20 characters)", line));
  EXPECT_FALSE(FindLog("fcm-token-1234567890", line));
  EXPECT_EQ(line.thread, Desktop().workerThreadId());
  ASSERT_TRUE(FindLog("Received a new message from: 1234567890", line));
  EXPECT_EQ(line.thread, Desktop().workerThreadId());
}

TEST_F(AnalyticsTest, MissingDependenciesLeaveTheListenersOffButEventsStillGoOut) {
  // Set before the boot, because the handler asks for the status during start-up.
  Desktop().SetDependencyStatus(Status::UnavailableMissing);
  BootToNextScene(true);
  LogLine line;
  ASSERT_TRUE(FindLog("Could not resolve all Firebase dependencies: UnavailableMissing", line));
  EXPECT_EQ(line.level, engine::LogLevel::Error);
  EXPECT_FALSE(FindLog("Firebase Avaialble", line));
  EXPECT_EQ(Desktop().listenerCount(), 0u);

  Desktop().DeliverToken("fcm-token-2");
  Desktop().WaitUntilIdle();
  EXPECT_FALSE(FindLog("Received Registration Token", line));

  PluginManager::Instance->SetReachedPage(AnalyticsHandler_Vantor::Page::Game_Page);
  EXPECT_EQ(FirebaseEvents().size(), 1u);
}

TEST_F(AnalyticsTest, AGoneHandlerIgnoresALateAnswerAndDropsItsListeners) {
  {
    HeldFirebase held;
    InstallGuard install(&held);
    BootToNextScene(true);
    // Shows that the check was started and is still open; otherwise the late answer below would
    // prove nothing.
    ASSERT_TRUE(held.held);
    engine::Object::Destroy(FirebaseAnalyticsHandler_Vantor::Instance->gameObject());
    engine::Engine::Frame(0.02f);
    ASSERT_EQ(FirebaseAnalyticsHandler_Vantor::Instance, nullptr);
    held.AnswerFromAnotherThread(Status::Available);  // queued for the main thread ...
    engine::Engine::RunFrames(2, 0.02f);              // ... which finds the handler gone
    EXPECT_EQ(held.attached, 0);
    LogLine line;
    EXPECT_FALSE(FindLog("Firebase Avaialble", line));
  }

  // With the listeners attached, destroying the handler detaches them.
  engine::Engine::Reset();
  // The fake client went out of use with the block above, so this boot attaches to the desktop
  // client again.
  BootToNextScene(true);
  ASSERT_EQ(Desktop().listenerCount(), 2u);
  engine::Object::Destroy(FirebaseAnalyticsHandler_Vantor::Instance->gameObject());
  engine::Engine::Frame(0.02f);
  EXPECT_EQ(Desktop().listenerCount(), 0u);
  Desktop().DeliverToken("fcm-token-3");
  Desktop().WaitUntilIdle();
  LogLine line;
  EXPECT_FALSE(FindLog("fcm-token-3", line));
}
