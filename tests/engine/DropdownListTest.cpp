// A drop-down that opens its list on a press: the list lies below the drop-down when there is
// room, above it when not, takes every press while open, and closes on a choice or a press
// elsewhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRaycaster.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/InterfaceQueries.h"
#include "tests/support/UiElement.h"

using namespace engine;
using testsupport::ControlAt;

namespace {

class DropdownListTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(800, 600);
    SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
    canvas_ = &SceneManager::CreateObject("Canvas");
    canvas_->AddComponent<Canvas>();
    GameObject& button = Element("Behind", {300, 100, 200, 400});
    button.AddComponent<UIImage>();
    button.AddComponent<Button>().onClick.ConnectForever([this] { ++behind_; });
  }
  GameObject& Element(const std::string& name, Rect r) { return ui_test::Element(name, *canvas_, r); }
  Dropdown& List(const std::string& name, Rect r) {
    GameObject& g = Element(name, r);
    g.AddComponent<UIImage>();
    auto& d = g.AddComponent<Dropdown>();
    d.expandOnPress = true;
    d.AddOptions(std::vector<std::string>{"One", "Two", "Three"});
    d.onValueChanged.ConnectForever([this](int v) { changes_.push_back(v); });
    return d;
  }
  static void Tap(Vector2 p) {
    ui_test::Tap(p, [] { Engine::Frame(1.0f / 60); });
  }

  GameObject* canvas_ = nullptr;
  int behind_ = 0;
  std::vector<int> changes_;
};

TEST_F(DropdownListTest, TheListOpensWhereThereIsRoomAndClosesOnAChoiceOrAPressElsewhere) {
  // 200 × 40 drop-downs over the button: one high up (its list goes below), one low down
  // (its list goes above).
  Dropdown& high = List("High", {300, 500, 200, 40});
  Dropdown& low = List("Low", {300, 60, 200, 40});
  Engine::Frame(1.0f / 60);
  struct Case {
    Dropdown* list;
    Vector2 press;
    std::vector<std::pair<Vector2, std::string>> hits;
  };
  const Case cases[] = {
      {&high, {400, 520}, {{{400, 480}, "High_Option_0"}, {{400, 400}, "High_Option_2"}, {{400, 370}, "High_List"}}},
      // Above it the options keep their order: the first on top.
      {&low, {400, 80}, {{{400, 200}, "Low_Option_0"}, {{400, 120}, "Low_Option_2"}, {{400, 230}, "Low_List"}}},
  };
  for (const Case& c : cases) {
    Tap(c.press);
    ASSERT_TRUE(c.list->isExpanded()) << c.list->gameObject().name();
    for (const auto& [at, control] : c.hits) EXPECT_EQ(ControlAt(at), control) << at.x << "," << at.y;
    Tap({700, 300});  // beside everything: only closes
    EXPECT_FALSE(c.list->isExpanded());
  }
  EXPECT_EQ(behind_, 0);
  EXPECT_TRUE(changes_.empty());

  Tap({400, 520});
  Tap({400, 400});  // "Three"
  EXPECT_FALSE(high.isExpanded());
  EXPECT_EQ(high.value(), 2);
  EXPECT_EQ(changes_, std::vector<int>{2});
  Engine::Frame(1.0f / 60);
  EXPECT_EQ(SceneManager::Find("High_List"), nullptr) << "the list is gone after its frame";

  Tap({400, 80});
  low.gameObject().SetActive(false);
  EXPECT_FALSE(low.isExpanded()) << "a hidden drop-down takes its list with it";
  Tap({400, 300});
  EXPECT_EQ(behind_, 1);

  // Destroying an open drop-down takes its list away, so nothing is left blocking presses.
  Tap({400, 520});
  ASSERT_TRUE(high.isExpanded());
  Object::Destroy(high.gameObject());
  Engine::Frame(1.0f / 60);
  Engine::Frame(1.0f / 60);
  EXPECT_EQ(SceneManager::Find("High_List"), nullptr);
  Tap({400, 300});
  EXPECT_EQ(behind_, 2);
}

}  // namespace
