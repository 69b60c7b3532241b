// The house-ad creatives the publisher serves are the ones the project's drawing tool makes:
// what the tool draws afresh looks like the shipped picture (decoded pixels within a tolerance
// that a font's or a codec's update stays inside, and a different drawing does not), every
// picture decodes at its size, and the video ad plays through the game's own reader and decoder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/ui/ImageConversion.h"
#include "engine/ui/Texture.h"
#include "engine/video/Mp4File.h"
#include "engine/video/VideoDecoder.h"
#include "tools/creatives/CreativeArt.h"
#include "tools/creatives/VideoWriter.h"

namespace fs = std::filesystem;

namespace {

const fs::path kShipped = fs::path(DEADLANE_SOURCE_DIR) / "assets" / "publisher" / "creatives";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How far two decoded pictures of one size lie apart: the mean difference of a colour channel
// (0 to 255), and the share of pixels where some channel differs by more than kFarApart.
struct PictureDistance {
  double meanChannel = 0;
  double farPixels = 0;
};
constexpr int kFarApart = 64;

PictureDistance Distance(const engine::Texture& a, const engine::Texture& b) {
  PictureDistance d;
  const std::size_t n = std::min(a.pixels.size(), b.pixels.size()) / 4;
  if (n == 0) return {255, 1};
  double sum = 0;
  std::size_t far = 0;
  for (std::size_t p = 0; p < n; ++p) {
    int worst = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      const int diff = std::abs(int{a.pixels[p * 4 + c]} - int{b.pixels[p * 4 + c]});
      sum += diff;
      worst = std::max(worst, diff);
    }
    far += worst > kFarApart ? 1 : 0;
  }
  d.meanChannel = sum / static_cast<double>(n * 3);
  d.farPixels = static_cast<double>(far) / static_cast<double>(n);
  return d;
}

engine::Texture Decoded(const std::string& bytes) {
  engine::Texture picture;
  const auto loaded = engine::ImageConversion::LoadImage(picture, bytes);
  EXPECT_TRUE(loaded) << loaded.error();
  return picture;
}

class CreativesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("deadlane-creatives-" + std::to_string(rd()));
    const auto written = creatives::WriteAll(dir_);
    ASSERT_TRUE(written) << written.error();
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(CreativesTest, TheShippedPicturesAreTheToolsAndDecodeAtTheirSizes) {
  struct Case {
    const char* file;
    int width, height;
  };
  const std::vector<Case> cases = {
      {"menu_ad_L.jpg", 600, 372},
      {"menu_ad_P.jpg", 338, 600},
      {"exit_game.jpg", 560, 240},
      {"minigames/nightrunner.jpg", 300, 480},
      {"minigames/nightrunner_L.jpg", 600, 300},
      {"minigames/nightrunner_I.png", 96, 96},
      {"minigames/ghostkart.jpg", 300, 480},
      {"minigames/ghostkart_L.jpg", 600, 300},
      {"minigames/ghostkart_I.png", 96, 96},
      {"minigames/bonebridge.jpg", 300, 480},
      {"minigames/bonebridge_L.jpg", 600, 300},
      {"minigames/bonebridge_I.png", 96, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const engine::Texture picture = Decoded(Read(dir_ / c.file));
    const engine::Texture shipped = Decoded(Read(kShipped / c.file));
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    ASSERT_EQ(shipped.width, c.width);
    ASSERT_EQ(shipped.height, c.height);
    // Glyphs of another font version or another encoder's rounding move a few pixels a little;
    // another drawing (colours, layout, a missing title) moves many pixels far.
    const PictureDistance apart = Distance(picture, shipped);
    EXPECT_LE(apart.meanChannel, 3.0) << "the shipped file is not what the tool draws";
    EXPECT_LE(apart.farPixels, 0.02) << "the shipped file is not what the tool draws";
    // A drawn advert, not a flat box: many distinct colours.
    std::vector<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < picture.pixels.size(); i += 4 * 5) {
      colours.push_back(static_cast<std::uint32_t>(picture.pixels[i]) << 16 | picture.pixels[i + 1] << 8 |
                        picture.pixels[i + 2]);
    }
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 100);
  }
}

TEST_F(CreativesTest, TheToleranceTellsTwoDrawingsOfOneSizeApart) {
  // The promotions of two games share a size and a layout and differ in colours and titles:
  // were the tolerance so wide that these passed for each other, it would pass a wrong drawing.
  const std::vector<std::pair<const char*, const char*>> pairs = {
      {"minigames/nightrunner.jpg", "minigames/ghostkart.jpg"},
      {"minigames/ghostkart_L.jpg", "minigames/bonebridge_L.jpg"},
      {"minigames/bonebridge_I.png", "minigames/nightrunner_I.png"},
  };
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(std::string(a) + " / " + b);
    const PictureDistance apart = Distance(Decoded(Read(dir_ / a)), Decoded(Read(dir_ / b)));
    EXPECT_TRUE(apart.meanChannel > 3.0 || apart.farPixels > 0.02)
        << apart.meanChannel << " per channel, " << apart.farPixels << " of the pixels far apart";
  }
}

TEST_F(CreativesTest, TheVideoAdPlaysThroughTheGamesDecoder) {
  for (const fs::path& file : {dir_ / "gif_ad.mp4", kShipped / "gif_ad.mp4"}) {
    SCOPED_TRACE(file.string());
    const std::string bytes = Read(file);
    ASSERT_FALSE(bytes.empty());
    engine::video::VideoDecoder decoder;
    const auto opened = decoder.Open(std::make_unique<engine::video::MemorySource>(
                                         reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                     2048);
    ASSERT_TRUE(opened) << opened.error();
    std::vector<double> times;
    engine::Texture frame;
    while (decoder.Receive()) {
      times.push_back(decoder.FrameTime());
      if (times.size() == 1) {
        ASSERT_TRUE(decoder.Convert(frame));
      }
    }
    ASSERT_EQ(times.size(), 36u);  // 3 s at 12 pictures a second
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], static_cast<double>(i) / 12, 1e-6);
    EXPECT_EQ(frame.width, 240);
    EXPECT_EQ(frame.height, 144);
  }
}

}  // namespace

// A video that cannot reach the disk is a failure, also when the encoder's output is small
// enough to sit in the stream's buffer until the file is closed (a full disk: /dev/full).
TEST(VideoWriterTest, AWriteThatFailsOnlyWhenTheFileClosesIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::vector<std::vector<std::uint8_t>> frames(2, std::vector<std::uint8_t>(16 * 16 * 3, 128));
  const auto refused = creatives::WriteMp4("/dev/full", 16, 16, 12, frames);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error(), "cannot write /dev/full");

  const fs::path scratch = fs::temp_directory_path() / ("deadlane-video-" + std::to_string(std::random_device()()));
  fs::create_directories(scratch);
  const auto written = creatives::WriteMp4(scratch / "small.mp4", 16, 16, 12, frames);
  EXPECT_TRUE(written) << written.error();
  EXPECT_GT(fs::file_size(scratch / "small.mp4"), 0u);
  fs::remove_all(scratch);
}
