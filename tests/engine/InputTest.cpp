// The input state as frames see it: what the platform reports between frames shows in the
// next frame, a press is "down" for exactly one frame, and a fresh engine holds nothing.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "tests/support/EngineFixture.h"

using engine::Engine;
using engine::Input;
using engine::KeyCode;

namespace {

class InputTest : public EngineTest {
 protected:
  static void Step() { Engine::Frame(1.0f / 60); }
};

TEST_F(InputTest, KeysGoDownForOneFrameStayHeldAndComeUpForOneFrame) {
  Input::SetKey(KeyCode::LeftArrow, true);
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow)) << "shows only from the next frame";
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
  Input::SetKey(KeyCode::LeftArrow, true);  // the keyboard's auto-repeat
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftArrow));
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
  Input::SetKey(KeyCode::LeftArrow, false);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
  Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftArrow));
  EXPECT_FALSE(Input::GetKey(KeyCode::D)) << "other keys are untouched";
}

TEST_F(InputTest, APressAndReleaseBetweenTwoFramesIsStillSeenAsOnePress) {
  Input::SetKey(KeyCode::P, true);
  Input::SetKey(KeyCode::P, false);
  Input::SetMouseButton(0, true);
  Input::SetMouseButton(0, false);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::P));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::P));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::P));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, PointerKeepsItsPositionAndButtonsOutsideTheRangeAreIgnored) {
  Input::SetMousePosition({120, 40});
  Input::SetMouseButton(1, true);
  Input::SetMouseButton(7, true);
  Input::SetMouseButton(-1, true);
  Input::SetKey(KeyCode::None, true);
  Input::SetKey(KeyCode::Count, true);
  Step();
  EXPECT_EQ(Input::mousePosition(), engine::Vector2(120, 40));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(7));
  EXPECT_FALSE(Input::GetKey(KeyCode::None));
  Engine::Reset();
  Step();
  EXPECT_FALSE(Input::GetMouseButton(1)) << "a fresh engine holds nothing";
  EXPECT_EQ(Input::mousePosition(), engine::Vector2(0, 0));
}

TEST_F(InputTest, TypedTextShowsForOneFrameJoinedInTheOrderItCame) {
  Input::AddInputText("PROMO");
  Input::AddInputText("-12");
  EXPECT_EQ(Input::inputString(), "");
  Step();
  EXPECT_EQ(Input::inputString(), "PROMO-12");
  Input::AddInputText("é");
  Step();
  EXPECT_EQ(Input::inputString(), "é") << "what was read before is not typed again";
  Step();
  EXPECT_EQ(Input::inputString(), "");
}

}  // namespace
