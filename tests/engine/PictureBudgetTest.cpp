// Pictures that share a budget: one over its share, or over what the living others leave, is
// refused before it is decoded, and a picture that goes away gives its memory back.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/PictureBudget.h"

using engine::PictureBudget;
using engine::Texture;

namespace {

std::string Png(int w, int h) {
  std::string out;
  const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 90);
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<std::size_t>(size));
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

TEST(PictureBudget, APictureOverItsShareOrOverWhatTheOthersLeaveIsRefused) {
  // Four bytes a pixel: a share is one 4x4 picture, the whole two and a half of them.
  PictureBudget budget(160, 64);
  const auto first = std::make_shared<Texture>();
  const auto second = std::make_shared<Texture>();
  auto third = std::make_shared<Texture>(1, 1);

  const auto wide = budget.Load(first, Png(5, 4));
  ASSERT_FALSE(wide);
  EXPECT_NE(wide.error().find("picture too large: 5x4 pixels"), std::string::npos) << wide.error();
  EXPECT_NE(wide.error().find("share"), std::string::npos) << wide.error();
  EXPECT_EQ(first->width, 0) << "a refused picture leaves the texture as it was";
  EXPECT_FALSE(budget.CheckShare(Png(5, 4)));
  EXPECT_TRUE(budget.CheckShare(Png(4, 4)));
  EXPECT_FALSE(budget.CheckShare("not a picture"));

  ASSERT_TRUE(budget.Load(first, Png(4, 4)));
  ASSERT_TRUE(budget.Load(second, Png(4, 4)));
  EXPECT_EQ(budget.InUse(), 128u);
  const auto over = budget.Load(third, Png(4, 4));
  ASSERT_FALSE(over);
  EXPECT_NE(over.error().find("picture too large"), std::string::npos) << over.error();
  EXPECT_NE(over.error().find("others already take"), std::string::npos) << over.error();
  EXPECT_EQ(third->width, 1);
  ASSERT_TRUE(budget.Load(third, Png(2, 4))) << "what is left still takes a smaller one";
  EXPECT_EQ(budget.InUse(), 160u);

  // A texture loaded again counts once, at its new size.
  ASSERT_TRUE(budget.Load(first, Png(2, 2)));
  EXPECT_EQ(budget.InUse(), 16u + 64u + 32u);
  // One that goes away gives its memory back.
  third.reset();
  EXPECT_EQ(budget.InUse(), 80u);
  const auto again = std::make_shared<Texture>();
  EXPECT_TRUE(budget.Load(again, Png(4, 4)));
}

}  // namespace
