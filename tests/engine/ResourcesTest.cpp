/*
 * Text resources are looked up by name below the assets folder of the data path, where the set-up
 * writes a small tree. Good names must return the stored text, bad ones an empty optional and an
 * error log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/Resources.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class ResourcesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Application::Settings().dataPath = dataDir_.string();
    std::filesystem::create_directories(dataDir_ / "assets" / "sub");
    // Binary mode stops the stream from translating line ends, so the "\r\n" reaches the disk
    // unchanged.
    std::ofstream(dataDir_ / "assets" / "Texts.txt", std::ios::binary) << "a\tb\r\nc";
    std::ofstream(dataDir_ / "assets" / "sub" / "Inner.txt") << "inner";
    std::ofstream(dataDir_ / "Outside.txt") << "secret";
  }
};

TEST_F(ResourcesTest, TextResourcesAreReadByNameExactlyAsStored) {
  EXPECT_EQ(Resources::LoadText("Texts"), std::optional<std::string>("a\tb\r\nc"));
  EXPECT_EQ(Resources::LoadText("sub/Inner"), std::optional<std::string>("inner"));
}

TEST_F(ResourcesTest, MissingResourcesAndNamesOutsideTheAssetsAreRefusedWithAnError) {
  for (const char* name : {"Missing", "", "../Outside", "/etc/hostname", "sub/../../Outside", "sub", "sub//Inner"}) {
    // Cleared for each name, or the error of an earlier name would satisfy the check.
    logs_.clear();
    EXPECT_EQ(Resources::LoadText(name), std::nullopt) << name;
    EXPECT_TRUE(Logged("text resource", LogLevel::Error)) << name;
  }
}

}  // namespace
