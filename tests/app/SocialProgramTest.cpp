// The game program through the login scene and across two data folders that share one Play
// Games cloud folder, as two devices of one player do.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/Base64.h"
#include "tests/support/Program.h"

namespace fs = std::filesystem;

namespace {

class SocialProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("deadlane-social-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Online through a local probe file, with the asset configuration and device time.
  testsupport::ProgramResult Run(const std::string& device, std::vector<std::string> extra) {
    const std::string publisher = std::string("file://") + DEADLANE_SOURCE_DIR + "/assets/publisher";
    std::vector<std::string> args = {"--headless",      "--fast",
                                     "--seconds",       "12",
                                     "--data-dir",      (root_ / device).string(),
                                     "--cloud-dir",     (root_ / "cloud").string(),
                                     "--probe-url",     publisher + "/index.html",
                                     "--base-data-url", publisher + "/config/deadlane.json",
                                     "--time-url",      "file:///nonexistent/time"};
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane", args);
  }
  static nlohmann::json Summary(const testsupport::ProgramResult& r) {
    return nlohmann::json::parse(r.LastLine(), nullptr, false);
  }

  std::string SaveFileJson(const std::string& device) {
    auto r = testsupport::RunProgram(DEADLANE_BINARY_DIR "/tools/deadlane-gamedata",
                                     {"read", (root_ / device / "GameData.dat").string()});
    return r.LastLine();
  }
  std::string CloudJson() {
    std::ifstream in(root_ / "cloud" / "GameName.slot.json");
    nlohmann::json slot = nlohmann::json::parse(in, nullptr, false);
    if (!slot.is_object()) return "";
    // The slot keeps its bytes in base64.
    const auto bytes = engine::Base64::Decode(slot["data"].get<std::string>());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }

  fs::path root_;
};

TEST_F(SocialProgramTest, HeadlessLoginsPassTheLoginSceneAndReachTheNextScene) {
  const struct {
    std::vector<std::string> args;
    nlohmann::json loginType;
    const char* name;
    bool failedToast;
    const char* menuName;  // what the menu says of who is signed in
  } cases[] = {
      {{"--login", "guest"}, nullptr, "", false, ""},
      {{"--login", "facebook"}, 1, "Deadlane Player", false, "Signed in as Deadlane Player"},
      {{"--login", "facebook", "--facebook-answer", "cancel"}, nullptr, "", true, ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const fs::path report = root_ / ("menu" + std::to_string(n) + ".json");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--frame-report", report.string()});
    auto result = Run("device" + std::to_string(n++), args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.Contains("scene loaded: LoginScene")) << result.output;
    auto summary = Summary(result);
    ASSERT_TRUE(summary.is_object()) << result.LastLine();
    EXPECT_EQ(summary["scene"], "MainMenu");
    EXPECT_EQ(summary["login_type"], c.loginType);
    EXPECT_EQ(summary["facebook_name"], c.name);
    EXPECT_EQ(result.Contains("toast: Authentication Failed"), c.failedToast);
    std::ifstream in(report);
    const nlohmann::json frame = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(frame.is_object()) << result.output;
    std::string shown;
    for (const auto& e : frame["elements"]) {
      if (e["object"] == "MenuPlayerName" && e["kind"] == "text") shown = e["text"];
    }
    EXPECT_EQ(shown, c.menuName);
  }
}

TEST_F(SocialProgramTest, ACloudSaveFromOneDeviceIsReconciledOnAnotherWithTheLocalRecordWinning) {
  // Device A holds a redeemed promo code and uploads it: only the local copy exists, so it is committed.
  fs::create_directories(root_ / "a");
  std::ofstream(root_ / "record.json") << R"({"isPromoCodeApplied":true,"isRated":true})";
  auto write =
      testsupport::RunProgram(DEADLANE_BINARY_DIR "/tools/deadlane-gamedata",
                              {"write", (root_ / "record.json").string(), (root_ / "a" / "GameData.dat").string()});
  ASSERT_EQ(write.exitCode, 0) << write.output;
  auto a = Run("a", {"--cloud-sync-at", "8"});
  EXPECT_TRUE(a.Contains("Local Data::::{\"NoadsPurchased\":false,\"isPromoCodeApplied\":true")) << a.output;
  EXPECT_FALSE(a.Contains("Cloud Data::::"));
  EXPECT_EQ(Summary(a)["cloud_synced"], true);
  const std::string fromA = CloudJson();
  EXPECT_NE(fromA.find("\"isPromoCodeApplied\":true"), std::string::npos) << fromA;
  EXPECT_EQ(SaveFileJson("a"), fromA);

  // Device B starts fresh: its new local record exists, so it wins over A's cloud copy and
  // replaces it, and B keeps its own values.
  auto b = Run("b", {"--cloud-sync-at", "8"});
  EXPECT_TRUE(b.Contains("Local Data::::{\"NoadsPurchased\":false")) << b.output;
  EXPECT_TRUE(b.Contains("Cloud Data::::" + fromA)) << b.output;
  EXPECT_EQ(Summary(b)["scene"], "MainMenu");
  EXPECT_EQ(CloudJson(), SaveFileJson("b"));
  EXPECT_NE(CloudJson().find("\"isPromoCodeApplied\":false"), std::string::npos);
}

}  // namespace
