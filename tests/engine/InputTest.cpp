#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class InputTest : public EngineTest {};

// Records in each Update whether the back key went down.
class BackWatcher : public Component {
 public:
  // One entry per Update, so the index is the frame number counted from the component's first
  // frame.
  std::vector<bool> downs;
  void Update() override { downs.push_back(Input::GetKeyDown(KeyCode::Escape)); }
};

TEST_F(InputTest, APressIsDownInExactlyTheNextFrame) {
  auto& watcher = SceneManager::CreateObject("w").AddComponent<BackWatcher>();
  Engine::Frame(0.02f);
  Input::PressKey(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));  // not in the frame it was reported in
  Engine::RunFrames(3, 0.02f);
  // Entry 0 is the frame run before the press, entry 1 the first frame after it. PressKey needs no
  // matching release: the key is no longer held at the end.
  EXPECT_EQ(watcher.downs, (std::vector<bool>{false, true, false, false}));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, HeldKeysGoDownOnceAndUpOnce) {
  Input::SetKey(KeyCode::LeftArrow, true);
  Engine::Frame(0.02f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
  Input::SetKey(KeyCode::LeftArrow, true);  // a repeat while held
  Engine::Frame(0.02f);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftArrow));
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
  Input::SetKey(KeyCode::LeftArrow, false);
  Engine::Frame(0.02f);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
  // Down and up between two frames still counts as a press.
  Input::SetKey(KeyCode::Space, true);
  Input::SetKey(KeyCode::Space, false);
  Engine::Frame(0.02f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  Engine::Frame(0.02f);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
  // Up and down again between two frames (one device let go as another took it): still held,
  // with no new press and no release.
  Input::SetKey(KeyCode::S, true);
  Engine::Frame(0.02f);
  Input::SetKey(KeyCode::S, false);
  Input::SetKey(KeyCode::S, true);
  Engine::Frame(0.02f);
  EXPECT_TRUE(Input::GetKey(KeyCode::S));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::S));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::S));
  Input::SetKey(KeyCode::S, false);
  Engine::Frame(0.02f);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::S));
}

// A window on top takes the keys it wants before the game: the newest taker is asked first, a
// key it keeps never shows as down, held or up, and a key it lets go of, or one offered after
// it is removed, is the game's as usual.
TEST_F(InputTest, KeyTakersKeepTheirKeysFromTheGame) {
  std::vector<std::string> asked;
  const int older = Input::AddKeyTaker([&](KeyCode k) {
    asked.push_back("older");
    return k == KeyCode::Escape || k == KeyCode::Return;
  });
  const int newer = Input::AddKeyTaker([&](KeyCode k) {
    asked.push_back("newer");
    return k == KeyCode::Return;
  });
  struct Case {
    KeyCode key;
    std::vector<std::string> asked;
    bool taken;
  };
  const Case cases[] = {
      {KeyCode::Return, {"newer"}, true},
      {KeyCode::Escape, {"newer", "older"}, true},
      {KeyCode::Space, {"newer", "older"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    asked.clear();
    Input::SetKey(c.key, true);
    Engine::Frame(0.02f);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(Input::GetKeyDown(c.key), !c.taken);
    EXPECT_EQ(Input::GetKey(c.key), !c.taken);
    Input::SetKey(c.key, true);  // a repeat: a held key was offered when it went down
    Engine::Frame(0.02f);
    EXPECT_EQ(asked, c.asked);
    Input::SetKey(c.key, false);
    Engine::Frame(0.02f);
    EXPECT_EQ(Input::GetKeyUp(c.key), !c.taken);
    EXPECT_FALSE(Input::GetKey(c.key));
  }
  // A tap goes the same way.
  Input::PressKey(KeyCode::Escape);
  Engine::Frame(0.02f);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  Input::RemoveKeyTaker(older);
  Input::RemoveKeyTaker(newer);
  Input::PressKey(KeyCode::Escape);
  Engine::Frame(0.02f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

TEST_F(InputTest, AResetForgetsKeys) {
  // Left held on purpose, with no release, so only the reset can clear it.
  Input::SetKey(KeyCode::Return, true);
  Engine::Frame(0.02f);
  Engine::Reset();
  Engine::Frame(0.02f);
  EXPECT_FALSE(Input::GetKey(KeyCode::Return));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
}

TEST_F(InputTest, PointerPressesBetweenFramesAreSeenAndItsPositionIsKept) {
  Input::SetMousePosition({120, 40});
  Input::SetMouseButton(0, true);
  Input::SetMouseButton(0, false);
  Input::SetMouseButton(1, true);
  // Buttons 7 and -1 are numbers the input does not track. Reporting them must do no harm, and 7
  // never reads as held.
  Input::SetMouseButton(7, true);
  Input::SetMouseButton(-1, true);
  Engine::Frame(0.02f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(120, 40));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButton(7));
  Engine::Frame(0.02f);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Engine::Frame(0.02f);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Engine::Reset();
  Engine::Frame(0.02f);
  // Button 1 was never released, so it would still read as held here if the reset had kept it.
  EXPECT_FALSE(Input::GetMouseButton(1)) << "a fresh engine holds nothing";
  EXPECT_EQ(Input::mousePosition(), Vector2(0, 0));
}

TEST_F(InputTest, TypedTextShowsForOneFrameJoinedInTheOrderItCame) {
  Input::AddInputText("PROMO");
  Input::AddInputText("-12");
  // Read before any frame has run, so the two chunks are still waiting.
  EXPECT_EQ(Input::inputString(), "");
  Engine::Frame(0.02f);
  EXPECT_EQ(Input::inputString(), "PROMO-12");
  Input::AddInputText("é");
  Engine::Frame(0.02f);
  EXPECT_EQ(Input::inputString(), "é") << "what was read before is not typed again";
  Engine::Frame(0.02f);
  EXPECT_EQ(Input::inputString(), "");
}

}  // namespace
