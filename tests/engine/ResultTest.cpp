/*
 * Result carries either a value or the text of a failure, and small helper functions return both
 * kinds for the tests to examine. Tables of inputs cover plain values and early return through
 * DEADLANE_TRY, while separate tests cover strings, where value and error share a text type, and
 * move-only pointers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Result.h"

using engine::Error;
using engine::Result;

namespace {

struct Shape {
  virtual ~Shape() = default;
  virtual int Sides() const = 0;
};
struct Square : Shape {
  int Sides() const override { return 4; }
};

Result<std::unique_ptr<Shape>> Make(bool fail) {
  if (fail) return Error("no room for a square");
  return std::make_unique<Square>();
}

Result<int> Half(int n) {
  // The remainder of a negative odd number is -1 in C++, so comparing with 0 catches those too.
  if (n % 2 != 0) return Result<int>::Failure(std::to_string(n) + " is odd");
  return n / 2;
}

// Writes `out` only if both halvings succeed. 12 goes to 6, then 3, and stores 3; 6 passes the
// first step as 3, and the second fails with "3 is odd".
Result<void> HalveTwice(int n, int& out) {
  DEADLANE_TRY(Half(n));
  DEADLANE_TRY(Half(n / 2));
  out = n / 4;
  return {};
}

}  // namespace

TEST(ResultTest, HoldsAValueOrTheTextOfWhyNot) {
  const struct {
    int n;
    bool ok;
    int value;
    std::string error;
  } cases[] = {{8, true, 4, ""}, {0, true, 0, ""}, {7, false, -1, "7 is odd"}};
  for (const auto& c : cases) {
    const auto r = Half(c.n);
    EXPECT_EQ(r.ok(), c.ok) << c.n;
    EXPECT_EQ(static_cast<bool>(r), c.ok) << c.n;
    EXPECT_EQ(r.error(), c.error) << c.n;
    EXPECT_EQ(r.value_or(-1), c.value) << c.n;
    if (c.ok) {
      EXPECT_EQ(r.value(), c.value);
    }
  }
}

TEST(ResultTest, AStringValueIsNotTakenForAnError) {
  // The wrapper type decides, not the text: the same characters inside Error make a failure below.
  Result<std::string> named = std::string("GameData.dat");
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(*named, "GameData.dat");
  EXPECT_EQ(named->size(), 12u);
  EXPECT_EQ(named.error(), "");

  Result<std::string> failed = Error("GameData.dat");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "GameData.dat");
  EXPECT_EQ(failed.value_or("none"), "none");
}

TEST(ResultTest, CarriesMoveOnlyValuesOutWhole) {
  auto made = Make(false);
  ASSERT_TRUE(made.ok()) << made.error();
  // The result must be an rvalue here, since a unique_ptr can be moved out but not copied.
  std::unique_ptr<Shape> shape = std::move(made).value();
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Sides(), 4);

  auto refused = Make(true);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error(), "no room for a square");
  EXPECT_EQ(std::move(refused).value_or(nullptr), nullptr);
}

TEST(ResultTest, VoidResultsAndTryPassTheFirstFailureOn) {
  const struct {
    int n;
    bool ok;
    int out;
    std::string error;
  } cases[] = {{12, true, 3, ""}, {6, false, -1, "3 is odd"}, {5, false, -1, "5 is odd"}};
  for (const auto& c : cases) {
    // -1 is no outcome of a successful case, so finding it afterwards proves that `out` was left
    // alone.
    int out = -1;
    const Result<void> r = HalveTwice(c.n, out);
    EXPECT_EQ(r.ok(), c.ok) << c.n;
    EXPECT_EQ(r.error(), c.error) << c.n;
    EXPECT_EQ(out, c.out) << c.n;  // nothing after a failed step runs
  }
}
