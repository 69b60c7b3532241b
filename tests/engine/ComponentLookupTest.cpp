#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Shape : public Component {};
class Ball : public Shape {};
class Crate : public Shape {};
class Marker {
 public:
  virtual ~Marker() = default;
};
// The marker comes first, so the component part is not at the start of the object.
class MarkedBall : public Marker, public Ball {
 public:
  int value = 7;
};
class Plain : public Component {};

using ComponentLookupTest = EngineTest;

// The answers are remembered by dynamic type: asking again, for another type or through another
// object must give what a fresh dynamic_cast gives.
TEST_F(ComponentLookupTest, LookUpsByTypeFindBasesAndDerivedClassesAndNothingElse) {
  GameObject& a = SceneManager::CreateObject("a");
  Plain& plain = a.AddComponent<Plain>();
  Ball& ball = a.AddComponent<Ball>();
  MarkedBall& marked = a.AddComponent<MarkedBall>();
  GameObject& b = SceneManager::CreateObject("b");
  Crate& crate = b.AddComponent<Crate>();

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(a.GetComponent<Component>(), &plain);
    EXPECT_EQ(a.GetComponent<Shape>(), &ball);
    EXPECT_EQ(a.GetComponent<Ball>(), &ball);
    EXPECT_EQ(a.GetComponent<MarkedBall>(), &marked);
    EXPECT_EQ(a.GetComponent<MarkedBall>()->value, 7);
    EXPECT_EQ(a.GetComponent<Crate>(), nullptr);
    EXPECT_EQ(a.GetComponents<Shape>(), (std::vector<Shape*>{&ball, &marked}));
    EXPECT_EQ(a.GetComponents<Ball>(), (std::vector<Ball*>{&ball, &marked}));
    // A class beside Component is found by its own cast.
    EXPECT_EQ(a.GetComponent<Marker>(), static_cast<Marker*>(&marked));
    EXPECT_EQ(b.GetComponent<Shape>(), &crate);
    EXPECT_EQ(b.GetComponent<Ball>(), nullptr);
    EXPECT_EQ(b.GetComponent<Plain>(), nullptr);
    int shapes = 0;
    b.ForEachComponent<Shape>([&](Shape& s) { shapes += &s == &crate ? 1 : 100; });
    EXPECT_EQ(shapes, 1);
  }

  // A component marked for destruction is no longer found.
  Object::Destroy(ball);
  EXPECT_EQ(a.GetComponent<Shape>(), &marked);
}

}  // namespace
