/*
 * Checks a queue that carries work from other threads to the main thread, by stepping engine
 * frames by hand and looking at what has run. Call adds an entry, Engine::Frame runs the waiting
 * ones, and PendingCount tells how many are left. The dispatcher object has to exist before work
 * is queued, or that work is dropped.
 */
#include <stdexcept>
#include <thread>
#include <vector>

#include "analytics/AnalyticsMainThread.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace {

class AnalyticsMainThreadTest : public EngineTest {
 protected:
  void Dispatcher() { engine::SceneManager::CreateObject("AnalyticsMainThread").AddComponent<AnalyticsMainThread>(); }
};

}  // namespace

TEST_F(AnalyticsMainThreadTest, WorkFromOtherThreadsRunsOnTheMainThreadInOrderPerProducer) {
  Dispatcher();
  const auto mainThread = std::this_thread::get_id();
  constexpr int kPerProducer = 500;
  std::vector<std::vector<int>> seen(2);  // touched on the main thread only
  bool allOnMain = true;
  std::vector<std::thread> producers;
  for (int p = 0; p < 2; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) {
        // p and i are captured by value because the entry runs after the loop has moved on; seen
        // and allOnMain are shared by reference.
        AnalyticsMainThread::Call([&, p, i] {
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
          seen[p].push_back(i);
        });
      }
    });
  }
  // Frames run while the producers are still queueing.
  for (long frame = 0; frame < 10'000'000 && seen[0].size() + seen[1].size() < 2 * kPerProducer; ++frame) {
    engine::Engine::Frame(0.02f);
    // With entries still missing out of 1000 and none waiting, the producers need processor time
    // more than another frame does.
    if (seen[0].size() + seen[1].size() < 2 * kPerProducer && AnalyticsMainThread::PendingCount() == 0) {
      std::this_thread::yield();
    }
  }
  // Joined ahead of the ASSERT below, which returns early on failure: destroying a joinable
  // std::thread would end the process.
  for (auto& t : producers) t.join();
  EXPECT_TRUE(allOnMain);
  for (auto& list : seen) {
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kPerProducer));
    for (int i = 0; i < kPerProducer; ++i) EXPECT_EQ(list[i], i);
  }
}

TEST_F(AnalyticsMainThreadTest, QueuedWorkMayQueueMoreAndAFailingEntryLeavesTheQueue) {
  Dispatcher();
  std::vector<std::string> ran;
  AnalyticsMainThread::Call([&] {
    ran.push_back("first");
    AnalyticsMainThread::Call([&] { ran.push_back("queued by first"); });
  });
  AnalyticsMainThread::Call([] { throw std::runtime_error("broken step"); });
  AnalyticsMainThread::Call([&] { ran.push_back("after the failure"); });
  EXPECT_TRUE(ran.empty());  // nothing runs before a frame
  engine::Engine::Frame(0.02f);
  // One frame is enough for the nested entry too, but it runs behind those that were already
  // waiting.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "after the failure", "queued by first"}));
  EXPECT_TRUE(Logged("broken step", engine::LogLevel::Error));
  EXPECT_EQ(AnalyticsMainThread::PendingCount(), 0u);
}

TEST_F(AnalyticsMainThreadTest, WorkQueuedBeforeTheStartUpSceneWokeIsDropped) {
  bool ran = false;
  AnalyticsMainThread::Call([&] { ran = true; });
  Dispatcher();
  engine::Engine::RunFrames(2, 0.02f);
  EXPECT_FALSE(ran);
}
