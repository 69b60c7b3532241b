// The application's paused state: the background and the screens that cover the app, the
// notifications each change sends, and game time standing still while paused.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Writes down the callbacks in the order they arrive and adds up the time each kind of update
// sees, so a test can compare both with what it expects.
class Listener : public Component {
 public:
  std::vector<std::string> heard;
  float updatedFor = 0;  // game time seen by Update
  float fixedFor = 0;    // game time of the fixed steps
  // Unscaled time seen by Update; it shows that frames still reach the component when updatedFor
  // stays at zero.
  float realFor = 0;
  void Update() override {
    updatedFor += Time::deltaTime();
    realFor += Time::unscaledDeltaTime();
  }
  void FixedUpdate() override { fixedFor += Time::deltaTime(); }
  void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
};

// Two screens that may cover the app.
const int coverA_ = 0, coverB_ = 0;

class AppPauseTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    listener_ = &SceneManager::CreateObject("Listener").AddComponent<Listener>();
    Engine::Frame(kDt);
  }
  static constexpr float kDt = 0.02f;
  Listener* listener_ = nullptr;
};

TEST_F(AppPauseTest, EachChangeOfThePausedStateSendsFocusAndPauseInThePhonesOrder) {
  struct Case {
    const char* name;
    // Run after all sources of pausing are cleared, so each case starts from a running app.
    std::function<void(AppPauseTest&)> steps;
    std::vector<std::string> heard;
    bool pausedAfter;
  };
  const std::vector<Case> cases = {
      {"to the background and back",
       [](AppPauseTest&) {
         Application::SetPaused(true);
         Application::SetPaused(false);
       },
       {"blur", "pause", "resume", "focus"},
       false},
      {"a cover and its lifting",
       [](AppPauseTest&) {
         Application::SetCoveredBy(&coverA_, true);
         // A cover is either set or not, never counted: this call sends nothing more, and the
         // single lift below is enough to resume.
         Application::SetCoveredBy(&coverA_, true);  // repeated every frame by its screen
         Application::SetCoveredBy(&coverA_, false);
       },
       {"blur", "pause", "resume", "focus"},
       false},
      {"two covers: resumed when the last is lifted",
       [](AppPauseTest&) {
         Application::SetCoveredBy(&coverA_, true);
         Application::SetCoveredBy(&coverB_, true);
         // Cover B is still set, so the paused state does not change and nothing is sent. Both
         // ints hold 0; only their addresses tell the covers apart.
         Application::SetCoveredBy(&coverA_, false);
       },
       {"blur", "pause"},
       true},
      {"to the background under a cover and back",
       [](AppPauseTest&) {
         Application::SetCoveredBy(&coverA_, true);
         Application::SetPaused(true);
         // Coming back from the background does not resume the app while a cover remains.
         Application::SetPaused(false);
       },
       {"blur", "pause"},
       true},
      {"a cover lifted while in the background",
       [](AppPauseTest&) {
         Application::SetPaused(true);
         Application::SetCoveredBy(&coverA_, true);
         Application::SetCoveredBy(&coverA_, false);
       },
       {"blur", "pause"},
       true},
      {"lifting a cover never set", [](AppPauseTest&) { Application::SetCoveredBy(&coverA_, false); }, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Some cases end paused, so the background and both covers are reset here. The list of
    // callbacks is cleared only afterwards, because the reset itself may send "resume" and
    // "focus".
    Application::SetPaused(false);
    Application::SetCoveredBy(&coverA_, false);
    Application::SetCoveredBy(&coverB_, false);
    listener_->heard.clear();
    c.steps(*this);
    EXPECT_EQ(listener_->heard, c.heard);
    EXPECT_EQ(Application::isPaused(), c.pausedAfter);
  }
}

// Keeps a reference to done, so the caller's variable must live until the routine has finished or
// is dropped.
Routine WaitThenMark(float seconds, bool& done) {
  co_await WaitForSeconds(seconds);
  done = true;
}

TEST_F(AppPauseTest, GameTimeStandsStillWhileCoveredAndRealTimeGoesOn) {
  bool waited = false;
  listener_->StartCoroutine(WaitThenMark(1.0f, waited));
  // Uses up half of the one-second wait before the cover comes.
  Engine::RunFor(0.5f, kDt);
  const float gameTime = Time::time();
  Application::SetCoveredBy(&coverA_, true);
  // Zeroed after the cover is set, so the sums hold only what is seen from here on.
  listener_->updatedFor = listener_->fixedFor = listener_->realFor = 0;
  Engine::RunFor(3.0f, kDt);
  EXPECT_FLOAT_EQ(Time::time(), gameTime);
  EXPECT_EQ(listener_->updatedFor, 0.0f);
  EXPECT_EQ(listener_->fixedFor, 0.0f);
  // Three seconds are about 150 frames of 0.02; the tolerance allows for two frames more or less.
  EXPECT_NEAR(listener_->realFor, 3.0f, 0.05f);  // updates still run, on real time
  // The three covered seconds are longer than the whole wait, so a wait on real time would have
  // ended by now.
  EXPECT_FALSE(waited);
  Application::SetCoveredBy(&coverA_, false);
  // Game time waited is now about 0.9 of the second; the next run brings it to about 1.1. Both
  // stay clear of 1.0, so a frame's rounding cannot decide the result.
  Engine::RunFor(0.4f, kDt);
  EXPECT_FALSE(waited);
  Engine::RunFor(0.2f, kDt);
  EXPECT_TRUE(waited);  // the wait took its full second of game time
  // The sum was zero under the cover, so this shows that the fixed steps started again after it
  // was lifted.
  EXPECT_GT(listener_->fixedFor, 0.0f);
}

}  // namespace
