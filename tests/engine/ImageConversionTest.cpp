#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ImageConversion.h"

using engine::ImageConversion;
using engine::Texture;

namespace {

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImageConversionTest, DecodesAPictureWithItsBottomRowFirst) {
  Texture t;
  ASSERT_TRUE(ImageConversion::LoadImage(t, FileBytes(DEADLANE_SOURCE_DIR "/assets/publisher/facebook/picture.png")));
  ASSERT_EQ(t.width, 128);
  ASSERT_EQ(t.height, 128);
  // The picture is a light head and shoulders on blue: its top row is all background and its
  // bottom row passes through the shoulders.
  EXPECT_LT(t.GetPixel(64, 127).r, 0.2f);
  EXPECT_GT(t.GetPixel(64, 0).r, 0.8f);
}

TEST(ImageConversionTest, RefusesWhatIsNotAPictureOrTooLargeAndKeepsTheTexture) {
  // A PNG head claiming 5000 × 1 pixels, more than a picture may have.
  std::vector<std::uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, 0x13, 0x88, 0, 0, 0, 1, 8, 2, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<std::vector<std::uint8_t>> refused = {{}, {'n', 'o', 't'}, huge};
  for (const auto& bytes : refused) {
    Texture t(2, 2);
    EXPECT_FALSE(ImageConversion::LoadImage(t, bytes));
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.pixels.size(), 16u);
  }
}

}  // namespace
