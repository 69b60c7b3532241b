/*
 * Coroutines and delayed calls are started on a host component and then advanced by stepping
 * frames of a fixed length, so that the expected moments can be counted out. A routine runs at
 * once up to its first wait, and later frames resume it. The routines report through references to
 * the test's locals, which therefore have to outlive them. The tests cover waits in game and real
 * time, nesting, the ways a routine ends early, named delayed calls and the lifetime of what a
 * wait condition captures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Host : public Component {};

class RoutineTest : public EngineTest {
 protected:
  Host& NewHost() { return SceneManager::CreateObject("host").AddComponent<Host>(); }
};

Routine CountFrames(std::vector<long>& frames, int n) {
  for (int i = 0; i < n; ++i) {
    // The coroutine keeps `frames` as a reference across its waits, so the vector must live until
    // the routine has ended.
    frames.push_back(Time::frameCount());
    co_await NextFrame();
  }
  frames.push_back(Time::frameCount());
}

TEST_F(RoutineTest, FirstStepRunsAtOnceAndEachNextFrameWaitsOneFrame) {
  std::vector<long> frames;
  NewHost().StartCoroutine(CountFrames(frames, 2));
  EXPECT_EQ(frames, (std::vector<long>{0}));
  // One frame more than the two waits need, which shows that nothing is recorded after the routine
  // has finished.
  Engine::RunFrames(3, 0.02f);
  EXPECT_EQ(frames, (std::vector<long>{0, 1, 2}));
}

Routine WaitGame(float s, bool& done) {
  co_await WaitForSeconds(s);
  done = true;
}

Routine WaitReal(float s, bool& done) {
  co_await WaitForSecondsRealtime(s);
  done = true;
}

TEST_F(RoutineTest, GameTimeWaitsStopWhileTheTimeScaleIsZeroAndRealTimeWaitsDoNot) {
  auto& host = NewHost();
  bool game = false, real = false;
  host.StartCoroutine(WaitGame(2.5f, game));
  host.StartCoroutine(WaitReal(2.5f, real));
  // 24 steps of 0.1 s reach 2.4 s, one step short of the 2.5 s wait.
  Engine::RunFrames(24, 0.1f);
  EXPECT_FALSE(game);
  Engine::Frame(0.1f);
  EXPECT_TRUE(game);  // exactly at 2.5 s of stepped time
  EXPECT_TRUE(real);

  game = real = false;
  Time::SetTimeScale(0);
  host.StartCoroutine(WaitGame(1.0f, game));
  host.StartCoroutine(WaitReal(1.0f, real));
  // 2 s of real time pass for a wait of 1 s, but no game time. The 10 frames after the scale is
  // restored supply the missing second.
  Engine::RunFrames(20, 0.1f);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  Time::SetTimeScale(1);
  Engine::RunFrames(10, 0.1f);
  EXPECT_TRUE(game);
}

Routine Inner(std::vector<std::string>& log) {
  log.push_back("inner-1");
  co_await NextFrame();
  log.push_back("inner-2");
}

Routine Outer(std::vector<std::string>& log) {
  log.push_back("outer-1");
  // The inner routine runs at once to its own wait, and when it ends the outer one goes on within
  // the same frame, which is why "inner-2" and "outer-2" appear together.
  co_await Inner(log);
  log.push_back("outer-2");
  co_await WaitUntil([&log] { return log.size() > 10; });
  log.push_back("never");
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirCallerAndStopWithTheirOwner) {
  std::vector<std::string> log;
  auto& host = NewHost();
  host.StartCoroutine(Outer(log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer-1", "inner-1"}));
  Engine::Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"outer-1", "inner-1", "inner-2", "outer-2"}));
  Object::Destroy(host.gameObject());
  Engine::RunFrames(3, 0.02f);
  // 4 entries plus these 10 make 14, so the condition `size() > 10` now holds. "never" would be
  // logged if the routine were still being polled after its owner's destruction.
  for (int i = 0; i < 10; ++i) log.push_back("x");
  Engine::RunFrames(3, 0.02f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "never"), 0);
}

Routine Forever(int& steps) {
  for (;;) {
    ++steps;
    co_await NextFrame();
  }
}

TEST_F(RoutineTest, DeactivationAndStopEndRoutines) {
  auto& host = NewHost();
  int a = 0, b = 0;
  host.StartCoroutine(Forever(a));
  RoutineId id = host.StartCoroutine(Forever(b));
  Engine::RunFrames(2, 0.02f);
  host.StopCoroutine(id);
  Engine::RunFrames(2, 0.02f);
  // One step at the start and one in each of two frames make 3 before the stop. The other routine
  // gets two more frames and reaches 5.
  EXPECT_EQ(b, 3);
  EXPECT_EQ(a, 5);
  host.gameObject().SetActive(false);
  Engine::RunFrames(2, 0.02f);
  EXPECT_EQ(a, 5);
  // Starting on an inactive object is refused.
  EXPECT_EQ(host.StartCoroutine(Forever(b)), 0u);
  EXPECT_TRUE(Logged("inactive", LogLevel::Error));
}

Routine Throws() {
  // Waiting first moves the exception out of StartCoroutine and into a later frame, where the
  // engine has to catch it.
  co_await NextFrame();
  throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AFailingRoutineEndsAndIsLogged) {
  NewHost().StartCoroutine(Throws());
  Engine::RunFrames(2, 0.02f);
  EXPECT_TRUE(Logged("boom", LogLevel::Error));
}

TEST_F(RoutineTest, DelayedCallsByNameRunOnceInGameTimeAndCanBeCancelled) {
  auto& host = NewHost();
  int a = 0, b = 0, repeats = 0;
  host.Invoke("A", 1.0f, [&] { ++a; });
  host.Invoke("B", 1.0f, [&] { ++b; });
  host.InvokeRepeating("R", 0.5f, 0.5f, [&] { ++repeats; });
  EXPECT_TRUE(host.IsInvoking("B"));
  host.CancelInvoke("B");
  EXPECT_FALSE(host.IsInvoking("B"));
  // 0.9 s: just before the call due at 1.0 s.
  Engine::RunFrames(9, 0.1f);
  EXPECT_EQ(a, 0);
  Engine::Frame(0.1f);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  // Runs at 0.5 s and 1.0 s; the next ten frames add those at 1.5 s and 2.0 s.
  EXPECT_EQ(repeats, 2);
  Engine::RunFrames(10, 0.1f);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(repeats, 4);

  host.RegisterMessage("Named", [&](const std::string&) { ++b; });
  // With no function given, the delayed call goes to the handler registered under the same name.
  host.Invoke("Named", 0.2f);
  Engine::RunFrames(3, 0.1f);
  EXPECT_EQ(b, 1);
}

}  // namespace

namespace {

// Waits on a condition that holds its own reference to `shared`, as a routine waiting for a
// request it started does, and reports the reference count once the wait is over.
Routine HoldWhileWaiting(std::shared_ptr<int> shared, long& countAfter) {
  // Named rather than written inside the co_await, so that the condition lives in the coroutine's
  // frame for the whole wait and is destroyed once, when the routine ends.
  const auto changed = [shared] { return *shared == 2; };
  co_await WaitUntil(changed);
  countAfter = shared.use_count();
}

}  // namespace

// A condition's captures are released exactly once: the routine's own reference must still be
// there after the wait, and the owner's alone at the end (written inline in the co_await, the
// condition freed the object under the routine).
TEST_F(RoutineTest, ACapturedReferenceOutlivesTheWaitAndIsReleasedOnce) {
  auto value = std::make_shared<int>(1);
  long countAfter = -1;
  NewHost().StartCoroutine(HoldWhileWaiting(value, countAfter));
  Engine::RunFrames(2, 0.02f);
  *value = 2;
  Engine::RunFrames(2, 0.02f);
  EXPECT_GE(countAfter, 2) << "the routine's and the owner's";
  // The finished routine has given up its parameter and its condition's copy, leaving only
  // `value`. A lower count would mean a capture had been released twice.
  EXPECT_EQ(value.use_count(), 1);
}
