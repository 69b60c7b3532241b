// The game program end to end: start-up reaches the next scene whatever the network does,
// and a headless run ends with its one-line summary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "data/GameDataFile.h"
#include "engine/DateTime.h"
#include "tests/support/FaultServer.h"
#include "tests/support/Program.h"

using testsupport::FaultServer;

namespace {

// Each test starts the real program with Run, or with RunProgram where it needs other arguments,
// and judges it from outside: by the exit code, the console lines, the JSON summary on the last
// line and the files left in the data folder. The network is played by FaultServer objects, which
// must outlive the run that is given their addresses.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dataDir_ = std::filesystem::temp_directory_path() / ("deadlane-program-" + std::to_string(rd()));
  }
  void TearDown() override { std::filesystem::remove_all(dataDir_); }

  // The three addresses are required, so a test has to decide what each server does. Options in
  // extra go at the end of the command line.
  testsupport::ProgramResult Run(const std::string& probe, const std::string& config, const std::string& time,
                                 std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--fast",          "--data-dir", dataDir_.string(), "--probe-url",
                                     probe,        "--base-data-url", config,       "--time-url",      time};
    // The default of 20 seconds is added only when the caller gives no time of its own, so
    // --seconds appears once on the command line.
    if (std::find(extra.begin(), extra.end(), "--seconds") == extra.end()) args.insert(args.end(), {"--seconds", "20"});
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane", args);
  }

  // Call this before Run. The folder may not exist yet, since SetUp only picks its name, and the
  // temporary stream closes at the end of its statement, so the text is on disk before the program
  // starts.
  void WriteStoreFile(const std::string& text) {
    std::filesystem::create_directories(dataDir_);
    std::ofstream(dataDir_ / "store.json") << text;
  }

  // Text that is not JSON gives a discarded value instead of an exception. Callers therefore
  // assert is_object() before they read fields, and print the output if it fails.
  static nlohmann::json Summary(const testsupport::ProgramResult& r) {
    return nlohmann::json::parse(r.LastLine(), nullptr, false);
  }

  std::filesystem::path dataDir_;
};

TEST_F(ProgramTest, StartUpReachesTheNextSceneWhateverTheConfigurationServerDoes) {
  // The probe and time servers answer properly in all cases and are shared by them, so a
  // difference between cases comes from the configuration server.
  FaultServer probe(FaultServer::Mode::Text, "<html>ok</html>", "text/html");
  FaultServer time(FaultServer::Mode::Text, "05-11-2024#17:03:09", "text/plain");
  struct Case {
    const char* name;
    FaultServer::Mode mode;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"serves a document", FaultServer::Mode::Text, R"({"version":{"armv7":"1.0.3"}})"},
      {"answers garbage", FaultServer::Mode::Text, "<<<garbage>>>"},
      {"answers 500", FaultServer::Mode::ServerError, ""},
      {"resets mid-body", FaultServer::Mode::ResetMidBody, ""},
      {"never answers", FaultServer::Mode::Stall, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultServer config(c.mode, c.body, "application/json");
    // A stalled server costs the configuration's time-out, and the creatives come from the same
    // dead origin, so the menu-ad page's wait for its picture follows: 10 s + 10 s.
    const std::vector<std::string> extra =
        c.mode == FaultServer::Mode::Stall ? std::vector<std::string>{"--seconds", "25"} : std::vector<std::string>{};
    // With the default 20 seconds, the two waits of 10 s in the stalled case would use up the
    // whole run. 25 leaves about 5 s for the menu to load.
    auto result = Run(probe.url("/"), config.url("/config/deadlane.json"), time.url("/time.php"), extra);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.Contains("scene loaded: MainMenu")) << result.output;
    auto summary = Summary(result);
    ASSERT_TRUE(summary.is_object()) << result.LastLine();
    EXPECT_EQ(summary["scene"], "MainMenu");
    EXPECT_EQ(summary["internet"], true);
    // The server sends day-month-year, a '#' and the time, so "05-11-2024#17:03:09" is 5 November.
    // Swapping day and month would give 2024-05-11 and fail here.
    EXPECT_EQ(summary["server_time"], "2024-11-05 17:03:09");
  }
}

TEST_F(ProgramTest, OfflineStartUsesDeviceTimeAndStillReachesTheNextScene) {
  FaultServer refused(FaultServer::Mode::Refuse);
  auto result = Run(refused.url("/"), refused.url("/config"), refused.url("/time.php"));
  EXPECT_EQ(result.exitCode, 0);
  auto summary = Summary(result);
  ASSERT_TRUE(summary.is_object()) << result.output;
  EXPECT_EQ(summary["scene"], "MainMenu");
  EXPECT_EQ(summary["internet"], false);
  // The device's clock can't be predicted here, so it is enough that some time was kept. The value
  // itself is checked by the time zone test at the end.
  EXPECT_FALSE(summary["server_time"].get<std::string>().empty());
  // Every message stands unchanged at the end of its own line; errors are marked.
  auto endsWith = [](const std::string& line, const std::string& tail) {
    // The length is compared first because size() is unsigned: for a line shorter than the tail
    // the subtraction would wrap to a huge position and compare would throw.
    return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
  };
  int loadedLines = 0;
  for (auto& line : result.Lines()) {
    // The leading space in the tail requires something before the message on its line, and the
    // match at the end requires that nothing follows it. The two scenes are counted together,
    // hence the 2 below.
    if (endsWith(line, " scene loaded: Splash") || endsWith(line, " scene loaded: MainMenu")) ++loadedLines;
    if (line.find("connectivity probe failed") != std::string::npos) {
      EXPECT_NE(line.find("WARN"), std::string::npos);
    }
  }
  EXPECT_EQ(loadedLines, 2);
}

TEST_F(ProgramTest, QuitAtSceneEndsTheRunOnThatScenesFirstFrameWithTheQuitSaves) {
  FaultServer refused(FaultServer::Mode::Refuse);
  // The pilot would go on from the menu into a level and finish it; the run must stop first.
  for (const std::string scene : {"MainMenu", "GamePlay"}) {
    SCOPED_TRACE(scene);
    // The second scene must start from an empty folder too, so that the save files checked at the
    // end come from its own run.
    std::filesystem::remove_all(dataDir_);
    // The 600 seconds and the autoplayed level give the run plenty of room to go too far. If
    // --quit-at-scene had no effect, the level would end and the sum of completed and failed
    // levels would no longer be 0.
    auto result = Run(refused.url("/"), refused.url("/config"), refused.url("/time.php"),
                      {"--seconds", "600", "--autoplay", "--levels", "1", "--quit-at-scene", scene});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    auto summary = Summary(result);
    ASSERT_TRUE(summary.is_object()) << result.output;
    EXPECT_EQ(summary["scene"], scene);
    EXPECT_EQ(summary["levels_completed"].get<int>() + summary["levels_failed"].get<int>(), 0);
    std::string lastLoaded;
    for (auto& line : result.Lines()) {
      // 14 is the length of "scene loaded: ", so the rest of the line is the scene's name. Later
      // matches overwrite earlier ones, which leaves the last scene loaded.
      if (auto at = line.find("scene loaded: "); at != std::string::npos) lastLoaded = line.substr(at + 14);
    }
    EXPECT_EQ(lastLoaded, scene);
    EXPECT_EQ(summary["save_errors"], 0);
    EXPECT_TRUE(std::filesystem::exists(dataDir_ / "GameData.dat"));
    EXPECT_TRUE(std::filesystem::exists(dataDir_ / "playerprefs.json"));
  }
}

TEST_F(ProgramTest, PrintsTheReferenceDocumentsAndRejectsUnknownOptions) {
  auto result = testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane",
                                        {"--print-default-config", "--data-dir", dataDir_.string()});
  EXPECT_EQ(result.exitCode, 0);
  // Only the opening of each document is compared. That fixes the name and order of its first keys
  // and leaves the rest of the defaults free to change.
  EXPECT_TRUE(result.Contains(R"({"MenuAd":{"excludeMenuAds":[)"));
  EXPECT_TRUE(result.Contains(R"({"InterstitialAdsShowingType":1,"RewardedAdsShowingType":1,)"));
  auto bad = testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane", {"--no-such-option"});
  EXPECT_NE(bad.exitCode, 0);
}

// The update dialog holds start-up on a version mismatch until it is answered "no".
TEST_F(ProgramTest, UpdateDialogOnAVersionMismatchAndStartUpGoesOnWhenAnsweredNo) {
  FaultServer probe(FaultServer::Mode::Text, "<html>ok</html>", "text/html");
  FaultServer time(FaultServer::Mode::Text, "05-11-2024#17:03:09", "text/plain");
  // The configuration asks for 9.9.9 while the run is started as 1.0.3, and that mismatch is what
  // brings up the dialog.
  FaultServer config(FaultServer::Mode::Text, R"({"version":{"armv7":"9.9.9"}})", "application/json");
  for (bool answer : {false, true}) {
    SCOPED_TRACE(answer ? "answered no" : "left open");
    std::vector<std::string> extra = {"--app-version", "1.0.3", "--seconds", "5"};
    // Without --dialog-answer nobody closes the dialog, so after 5 seconds the run is still in
    // Splash and the summary names the open dialog. With "no" the dialog field is null and the
    // scene is MainMenu.
    if (answer) extra.insert(extra.end(), {"--dialog-answer", "no"});
    auto result = Run(probe.url("/"), config.url("/config/deadlane.json"), time.url("/time.php"), extra);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.Contains(
        R"(native: showAlertDialog("Deadlane", "Please Update The Game To Latest Version", "Update", "Cancel", false))"))
        << result.output;
    auto summary = Summary(result);
    ASSERT_TRUE(summary.is_object()) << result.LastLine();
    EXPECT_EQ(summary["scene"], answer ? "MainMenu" : "Splash");
    if (answer) {
      EXPECT_TRUE(summary["dialog"].is_null());
    } else {
      EXPECT_EQ(summary["dialog"], "Please Update The Game To Latest Version");
    }
  }
}

TEST_F(ProgramTest, BackKeyOpensTheTranslatedExitDialogAndYesQuits) {
  FaultServer refused(FaultServer::Mode::Refuse);
  // A device without the store: no subscription offer opens over the menu to take the back key.
  WriteStoreFile(R"({"failure":"PurchasingUnavailable"})");
  // Back is pressed at 2 s and share at 3 s. No answer is given, so the exit dialog is still open
  // when the run ends at 6 s and its French text is in the summary. Sharing while offline gives
  // the single French toast.
  auto result = Run(refused.url("/"), refused.url("/config"), refused.url("/time.php"),
                    {"--language", "French", "--press-back-at", "2", "--share-at", "3", "--seconds", "6"});
  EXPECT_EQ(result.exitCode, 0);
  auto summary = Summary(result);
  ASSERT_TRUE(summary.is_object()) << result.output;
  EXPECT_EQ(summary["dialog"], "Voulez-vous quitter le jeu ?");
  EXPECT_EQ(summary["native_toasts"], nlohmann::json::array({"Internet non disponible"}));
  EXPECT_EQ(summary["quit"], false);

  // The store file written above is still in the data folder, so the menu is free for the back key
  // here as well. This run has 60 seconds, and the quit field tells an exit through the dialog
  // from one at the time limit.
  auto quit = Run(refused.url("/"), refused.url("/config"), refused.url("/time.php"),
                  {"--press-back-at", "2", "--dialog-answer", "yes", "--seconds", "60"});
  EXPECT_EQ(quit.exitCode, 0);
  auto quitSummary = Summary(quit);
  ASSERT_TRUE(quitSummary.is_object()) << quit.output;
  EXPECT_EQ(quitSummary["quit"], true);
  EXPECT_TRUE(quit.Contains("native: dialog answered yes"));
}

TEST_F(ProgramTest, AStoreFileThatOwnsAPurchaseIsRestoredIntoTheRecordAndTheSummary) {
  FaultServer refused(FaultServer::Mode::Refuse);
  const std::string purchased = "2026-01-02T03:04:05Z";
  // What one owned product must lead to. The weekly subscription sets type 1 and gives the benefit
  // toast but leaves noads false; the noads product does the reverse, with type 0 and no toast.
  struct Case {
    const char* product;
    bool noads;
    int subscriptionType;
    bool benefitToast;
  };
  for (const Case& c : {Case{"deadlane.vip.weekly", false, 1, true}, Case{"deadlane.noads", true, 0, false}}) {
    SCOPED_TRACE(c.product);
    std::filesystem::remove_all(dataDir_);
    // The store file lies outside the data folder and is handed over with --store-file, so this
    // run covers that option as well. Its random name keeps parallel runs apart.
    const auto storeFile =
        std::filesystem::temp_directory_path() / ("deadlane-store-" + std::to_string(std::random_device{}()) + ".json");
    // Lists of key and value pairs become JSON objects. The extra braces after "owned" make it an
    // array with one object in it, the purchase.
    nlohmann::json store = {
        {"products",
         {{"deadlane.vip.weekly", {{"price", "$1.49"}, {"amount", "1.49"}, {"period", "P1W"}}},
          {"deadlane.noads", {{"price", "$2.99"}, {"amount", "2.99"}}}}},
        {"owned", {{{"product", c.product}, {"purchased", purchased}}}},
    };
    std::ofstream(storeFile) << store.dump();
    auto result = Run(refused.url("/"), refused.url("/config"), refused.url("/time.php"),
                      {"--seconds", "5", "--store-file", storeFile.string()});
    // Removed straight after the run and before the assertions, because a failed ASSERT leaves the
    // function and would leave the file in the temporary folder.
    std::filesystem::remove(storeFile);
    EXPECT_EQ(result.exitCode, 0);
    auto summary = Summary(result);
    ASSERT_TRUE(summary.is_object()) << result.output;
    EXPECT_EQ(summary["noads"], c.noads);
    EXPECT_EQ(summary["subscription_type"], c.subscriptionType);
    EXPECT_EQ(result.Contains("toast: Subscription Benefits Given Successfully"), c.benefitToast) << result.output;
    // The summary shows what the program reported; reading GameData.dat back shows that the same
    // values were saved.
    auto saved = GameDataFile::Read((dataDir_ / "GameData.dat").string());
    ASSERT_TRUE(saved.record);
    EXPECT_EQ(saved.record->NoadsPurchased, c.noads);
    EXPECT_EQ(saved.record->SubscriptionType, c.subscriptionType);
    // A missing date and an empty one count as the same. For type 1, !c.subscriptionType is false,
    // so an expiry date must be present; for type 0 it is true and there must be none.
    EXPECT_EQ(saved.record->SubScriptionExpiryDate.value_or("").empty(), !c.subscriptionType);
    EXPECT_EQ(saved.record->lastBenfitGivenDate.value_or("").empty(), !c.benefitToast);
  }
}

// The disk filling up, played by a file size limit on the real program (prlimit; the shell
// only makes the limit's signal ignored so that a write fails instead of killing the game).
// A run whose saves fail says so in its summary, and its stored values are what the disk holds.
TEST_F(ProgramTest, AFullDiskShowsInTheSummaryAndTheStoredLevelIsWhatTheDiskHolds) {
  // The program's path is the first element because the second run hands the whole list to the
  // shell. The first run needs the path and the arguments apart, so it skips that element.
  const std::vector<std::string> run = {DEADLANE_BINARY_DIR "/app/deadlane",
                                        "--headless",
                                        "--fast",
                                        "--autoplay",
                                        "--levels",
                                        "2",
                                        "--seconds",
                                        "120",
                                        "--data-dir",
                                        dataDir_.string(),
                                        "--probe-url",
                                        "http://127.0.0.1:9/",
                                        "--base-data-url",
                                        "http://127.0.0.1:9/",
                                        "--time-url",
                                        "http://127.0.0.1:9/"};
  auto first = testsupport::RunProgram(run[0], std::vector<std::string>(run.begin() + 1, run.end()));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const nlohmann::json before = Summary(first);
  ASSERT_TRUE(before.is_object()) << first.LastLine();
  EXPECT_EQ(before["save_errors"], 0);
  const int stored = before["stored_level"].get<int>();
  // The first run has to store progress, or the comparisons below would prove little: the second
  // run must start from a known level on disk and play beyond it.
  ASSERT_GE(stored, 2);

  // After -c, "sh" becomes $0 and the run list becomes "$@". An ignored signal stays ignored
  // across exec, so the setting passes through prlimit to the game. The limit of 64 bytes holds
  // for each file and not for their total, so short writes can still succeed.
  std::vector<std::string> limited = {"-c", "trap '' XFSZ; exec prlimit --fsize=64 \"$@\"", "sh"};
  limited.insert(limited.end(), run.begin(), run.end());
  auto full = testsupport::RunProgram("/bin/sh", limited);
  const nlohmann::json after = Summary(full);
  ASSERT_TRUE(after.is_object()) << full.output;
  // "level" is where this run got to and "stored_level" is what was saved. They must differ here:
  // play goes on although the saves fail.
  EXPECT_GT(after["level"].get<int>(), stored) << "the run played on";
  EXPECT_GE(after["save_errors"].get<int>(), 1);
  EXPECT_TRUE(full.Contains("preference store not saved")) << full.output;
  // The disk still holds the first run's level, and so does the summary.
  EXPECT_EQ(after["stored_level"], stored);
  std::ifstream file(dataDir_ / "playerprefs.json");
  const nlohmann::json prefs = nlohmann::json::parse(file, nullptr, false);
  // The file is read directly as well, so the summary is checked against the disk. It must still
  // parse, which means that the failed saves did not damage the earlier content.
  EXPECT_EQ(prefs["CurrentLevel"]["value"], stored);
}

}  // namespace

namespace {

// A store that fails at start-up is started again when the menu-ad page moves on to the game.
TEST_F(ProgramTest, AStoreThatFailsAtStartUpIsStartedAgainWhenTheMenuAdPageMovesOn) {
  FaultServer refused(FaultServer::Mode::Refuse);
  // The failure is set in the file, so it holds for the whole run and the second start fails in
  // the same way as the first.
  WriteStoreFile(R"({"failure":"PurchasingUnavailable","owned":[]})");
  auto result = Run(refused.url("/"), refused.url("/config"), refused.url("/time.php"), {"--seconds", "3"});
  EXPECT_EQ(result.exitCode, 0);
  int starts = 0, failures = 0;
  for (const auto& line : result.Lines()) {
    starts += line.find("store: initialising") != std::string::npos;
    failures += line.find("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable") != std::string::npos;
  }
  // One start belongs to start-up and one to the menu-ad page moving on. The two failures show
  // that both attempts ran to their result, and the scene shows that neither held up the game.
  EXPECT_EQ(starts, 2) << result.output;
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(Summary(result)["scene"], "MainMenu");
}

}  // namespace

namespace {

// Offline, the hub keeps the device's time converted to UTC, whatever the device's zone.
TEST_F(ProgramTest, AnOfflineStartKeepsTheDeviceTimeInUtcInAnyZone) {
  FaultServer refused(FaultServer::Mode::Refuse);
  // The first two zones lie at the ends of the range, 14 hours ahead of UTC and 11 hours behind.
  // Local time kept by mistake would be off by 50400 or 39600 seconds, far beyond the 120 allowed
  // below; UTC is the case without a shift.
  for (const char* zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago", "UTC"}) {
    SCOPED_TRACE(zone);
    // A fresh folder for each zone, so that no time saved under the last one can be carried over.
    std::filesystem::remove_all(dataDir_);
    // RunProgram is called directly because Run has no parameter for the environment, and the zone
    // is set through TZ for the child process alone.
    auto result = testsupport::RunProgram(
        DEADLANE_BINARY_DIR "/app/deadlane",
        {"--headless", "--fast", "--data-dir", dataDir_.string(), "--probe-url", refused.url("/"), "--base-data-url",
         refused.url("/config"), "--time-url", refused.url("/time.php"), "--seconds", "2"},
        {std::string("TZ=") + zone});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto summary = Summary(result);
    ASSERT_TRUE(summary.is_object()) << result.output;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    const std::string kept = summary["server_time"].get<std::string>();
    // sscanf returns the number of fields it filled. Anything but 6 means that the text has
    // another form, and the parts must not be used.
    ASSERT_EQ(std::sscanf(kept.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec), 6) << kept;
    auto time = engine::DateTime::FromParts(y, mo, d, h, mi, sec);
    ASSERT_TRUE(time) << kept;
    // The clock is read here after the program has ended, so the kept time is a little older. 120
    // seconds covers the length of the run and is still far less than a zone's shift.
    EXPECT_LT(std::abs(engine::DateTime::UtcNow().SecondsSince(*time)), 120.0) << kept;
  }
}

}  // namespace
