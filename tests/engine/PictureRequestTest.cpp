// Pictures fetched through a request: one that arrives decodes at its size, and a missing file,
// a body that is no picture and one larger than the decoder takes each leave a reason.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/ui/ImageConversion.h"
#include "engine/ui/PictureRequest.h"

namespace fs = std::filesystem;

namespace {

bool WaitDone(const engine::WebRequest& request) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!request.isDone()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    engine::WebRequest::WaitForAnyCompletion(0.05);
  }
  return true;
}

class PictureRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("deadlane-picture-request-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The texture stays as it was when there is no picture.
  engine::Result<void> Fetch(const std::string& url, engine::Texture& texture) {
    auto request = engine::PictureRequest::Start(url);
    EXPECT_TRUE(WaitDone(*request));
    return engine::PictureRequest::Decode(*request, texture);
  }

  fs::path dir_;
};

TEST_F(PictureRequestTest, APictureThatArrivesDecodesAtItsSize) {
  const std::string icon =
      (fs::path(DEADLANE_SOURCE_DIR) / "assets/publisher/creatives/minigames/nightrunner_I.png").string();
  engine::Texture texture;
  const auto loaded = Fetch("file://" + icon, texture);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(texture.width, 96);
  EXPECT_EQ(texture.height, 96);
}

TEST_F(PictureRequestTest, WhatIsNoPictureLeavesAReasonAndTheTexture) {
  std::ofstream(dir_ / "page.jpg") << "<html>not found</html>";
  {
    std::ofstream big(dir_ / "big.png", std::ios::binary);
    big << std::string(engine::ImageConversion::kMaxEncodedBytes + 1024, 'x');
  }
  for (const char* name : {"missing.png", "page.jpg", "big.png"}) {
    SCOPED_TRACE(name);
    engine::Texture texture(2, 3);
    const auto loaded = Fetch("file://" + (dir_ / name).string(), texture);
    ASSERT_FALSE(loaded);
    EXPECT_FALSE(loaded.error().empty());
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 3);
  }
}

}  // namespace
