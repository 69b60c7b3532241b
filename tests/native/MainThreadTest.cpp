/*
 * Queues closures through the static MainThread::Call, steps the engine frame by frame and checks
 * when, where and in what order they run. Plain work and work with an argument wait in separate
 * queues; a pass empties the argument queue first, then the plain one. Passes need a started
 * dispatcher and enough elapsed game time, so a frame is run before work that must survive is
 * queued. The last two tests have producer threads queue work while the main thread keeps stepping
 * frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "native/MainThread.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class MainThreadTest : public EngineTest {
 protected:
  MainThread& NewDispatcher() { return SceneManager::CreateObject("MainThread").AddComponent<MainThread>(); }
};

struct PassCase {
  float dt;
  std::vector<long> passFrames;  // the frames (of the first nine) in which queued work runs
};

TEST_F(MainThreadTest, PassesRunAtFrameBoundariesAtLeastAHundredthOfASecondApart) {
  // At 0.004 s the time reaches 0.004, 0.008 and 0.012, so frame 3 is the first past 0.01. The
  // wait starts from zero after a pass: at 0.006 s, carrying over the spare 0.002 would add a pass
  // in frame 7. Frame 1 is missing at 0.02 s because work queued before the start is dropped.
  const std::vector<PassCase> cases = {
      {0.004f, {3, 6, 9}},                // three short frames make up the interval
      {0.02f, {2, 3, 4, 5, 6, 7, 8, 9}},  // one pass per frame, never two
      {0.006f, {2, 4, 6, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("dt " + std::to_string(c.dt));
    Engine::Reset();
    NewDispatcher();
    std::vector<long> ran;
    for (int frame = 1; frame <= 9; ++frame) {
      // Twice per frame, so a pass that ran more than once per frame would show.
      MainThread::Call([&] { ran.push_back(Time::frameCount()); });
      Engine::Frame(c.dt);
      MainThread::Call([&] { ran.push_back(Time::frameCount()); });
    }
    std::vector<long> passes;
    // Entries run in one pass share a frame number; at 0.004 s frame 3 runs four of them, which
    // count here as a single 3.
    for (long f : ran) {
      if (passes.empty() || passes.back() != f) passes.push_back(f);
    }
    EXPECT_EQ(passes, c.passFrames);
  }
}

TEST_F(MainThreadTest, WorkWaitsWhileGameTimeIsStopped) {
  NewDispatcher();
  Engine::RunFrames(3, 0.02f);
  int runs = 0;
  Time::SetTimeScale(0);
  MainThread::Call([&] { ++runs; });
  // A full second of frames, yet scaled time adds nothing to the wait, so no pass comes due.
  Engine::RunFrames(50, 0.02f);
  EXPECT_EQ(runs, 0);
  Time::SetTimeScale(1);
  Engine::Frame(0.02f);
  EXPECT_EQ(runs, 1);
}

TEST_F(MainThreadTest, WorkQueuedBeforeTheDispatcherStartsIsDropped) {
  int early = 0, late = 0;
  MainThread::Call([&] { ++early; });
  MainThread::Call([&](std::any) { ++early; }, 1);
  NewDispatcher();  // wakes now, starts with the first frame
  // Waking is not enough: both queues are emptied at the start, in the first frame, so this is
  // lost as well.
  MainThread::Call([&] { ++early; });
  Engine::Frame(0.02f);
  MainThread::Call([&] { ++late; });
  Engine::RunFrames(2, 0.02f);
  EXPECT_EQ(early, 0);
  EXPECT_EQ(late, 1);
}

TEST_F(MainThreadTest, OneArgumentWorkRunsFirstAndWorkQueuedDuringAPassRunsInThatPass) {
  NewDispatcher();
  Engine::Frame(0.02f);
  std::vector<std::string> order;
  // No frame has this number, so nested work that never ran cannot match at the end.
  long secondFrame = -1;
  MainThread::Call([&] {
    order.push_back("f1");
    MainThread::Call([&] {
      order.push_back("f3");
      secondFrame = Time::frameCount();
    });
  });
  MainThread::Call([&] { order.push_back("f2"); });
  MainThread::Call([&](std::any p) { order.push_back("c" + std::to_string(std::any_cast<int>(p))); }, 1);
  MainThread::Call([&](std::any p) { order.push_back(std::any_cast<std::string>(p)); }, std::string("c2"));
  Engine::Frame(0.02f);
  EXPECT_EQ(order, (std::vector<std::string>{"c1", "c2", "f1", "f2", "f3"}));
  EXPECT_EQ(secondFrame, Time::frameCount());
  EXPECT_EQ(MainThread::PendingCount(), 0u);
}

TEST_F(MainThreadTest, AFailingEntryIsLoggedAndRemovedAndTheDispatcherGoesOn) {
  NewDispatcher();
  Engine::Frame(0.02f);
  int after = 0;
  MainThread::Call([] { throw std::runtime_error("broken handler"); });
  // The cast throws std::bad_any_cast, so this fails in the argument queue and the one above in
  // the plain queue.
  MainThread::Call([](std::any p) { (void)std::any_cast<int>(p); }, std::string("not a number"));
  MainThread::Call([&] { ++after; });
  Engine::Frame(0.02f);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(Logged("broken handler", LogLevel::Error));
  EXPECT_EQ(MainThread::PendingCount(), 0u);
  MainThread::Call([&] { ++after; });
  Engine::Frame(0.02f);
  EXPECT_EQ(after, 2);
}

TEST_F(MainThreadTest, WorkFromOtherThreadsRunsOnTheMainThreadInArrivalOrder) {
  NewDispatcher();
  Engine::Frame(0.02f);
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  const auto mainId = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
  int offMain = 0;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Odd numbers go to the plain queue and even ones to the argument queue, so both are
        // filled from several threads at once.
        if (i % 2) {
          MainThread::Call([&, t, i] {
            if (std::this_thread::get_id() != mainId) ++offMain;
            seen[t].push_back(i);
          });
        } else {
          MainThread::Call(
              [&, t](std::any p) {
                if (std::this_thread::get_id() != mainId) ++offMain;
                seen[t].push_back(std::any_cast<int>(p));
              },
              i);
        }
      }
    });
  }
  auto total = [&] {
    std::size_t n = 0;
    for (auto& s : seen) n += s.size();
    return n;
  };
  // Frames run while the producers still queue, so passes and calls overlap. The cap turns lost
  // work into a failed count instead of an endless loop.
  for (int frame = 0; frame < 100000 && total() < kThreads * kEach; ++frame) Engine::Frame(0.02f);
  for (auto& p : producers) p.join();
  Engine::Frame(0.02f);
  EXPECT_EQ(offMain, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kEach));
    // Odd and even entries travel in different queues; each queue keeps its order.
    std::vector<int> odd, even;
    for (int v : seen[t]) (v % 2 ? odd : even).push_back(v);
    EXPECT_TRUE(std::is_sorted(odd.begin(), odd.end()));
    EXPECT_TRUE(std::is_sorted(even.begin(), even.end()));
  }
}

TEST_F(MainThreadTest, EightBusyProducersLoseNothingAndKeepTheirOrder) {
  NewDispatcher();
  Engine::Frame(0.02f);
  constexpr int kThreads = 8;
  constexpr int kEach = 100000;
  const auto mainId = std::this_thread::get_id();
  std::vector<int> next(kThreads, 0);  // the next number each producer's work must carry
  long outOfOrder = 0, offMain = 0, ran = 0;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        MainThread::Call([&, t, i] {
          if (std::this_thread::get_id() != mainId) ++offMain;
          // Were 5 lost, 6 would arrive with 5 expected and count once; the next line then expects
          // 7, so one gap is not counted again.
          if (next[t] != i) ++outOfOrder;
          next[t] = i + 1;
          ++ran;
        });
      }
    });
  }
  const long expected = static_cast<long>(kThreads) * kEach;
  for (int frame = 0; frame < 1000000 && ran < expected; ++frame) Engine::Frame(0.02f);
  for (auto& p : producers) p.join();
  // One more frame after the join lets any surplus entry run and upset the count.
  Engine::Frame(0.02f);
  EXPECT_EQ(ran, expected);
  EXPECT_EQ(offMain, 0);
  EXPECT_EQ(outOfOrder, 0);
}

}  // namespace
