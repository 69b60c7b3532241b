#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "analytics/AnalyticsHandler_Vantor.h"
#include "analytics/AppsFlyerHandler.h"
#include "analytics/GameAnalytics_Handler_Vantor.h"
#include "engine/Application.h"
#include "hub/PluginManager.h"
#include "platform/analytics/AnalyticsEventFile.h"
#include "tests/analytics/AnalyticsFixture.h"

using platform::DesktopGameAnalyticsClient;

namespace {

// Seconds since the epoch of a "YYYY-MM-DDTHH:MM:SS.mmmZ" stamp, or -1.
double ParseStamp(const std::string& text) {
  int y, mo, d, h, mi, s, ms;
  char z = 0;
  // The stamp is 24 characters long and fills eight fields; the size check also rejects trailing
  // text, which sscanf would ignore.
  if (text.size() != 24 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &y, &mo, &d, &h, &mi, &s, &ms, &z) != 8 || z != 'Z') {
    return -1;
  }
  std::tm utc{};
  utc.tm_year = y - 1900;
  utc.tm_mon = mo - 1;
  utc.tm_mday = d;
  utc.tm_hour = h;
  utc.tm_min = mi;
  utc.tm_sec = s;
  // timegm reads the fields as UTC, where mktime would apply the local time zone. The milliseconds
  // come back as a fraction, so .250 adds 0.25.
  return static_cast<double>(timegm(&utc)) + ms / 1000.0;
}

double WallNow() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

}  // namespace

TEST_F(AnalyticsTest, EveryRecordIsOneStampedJsonLineInCallOrder) {
  // Stamps hold whole milliseconds only and can fall just before a finer clock reading, so both
  // ends of the window get a second of slack.
  const double before = WallNow() - 1.0;
  BootToNextScene(true);
  auto* hub = PluginManager::Instance;
  hub->SetReachedPage(AnalyticsHandler_Vantor::Page::Game_Page, 12);
  // Line breaks, quotes and bytes that are not UTF-8 must neither break a line nor the client.
  hub->SetReachedPage("two\nlines \"quoted\" \xff\xfe", 1);
  GameAnalytics_Handler_Vantor::progressionEvent(platform::GameAnalyticsClient::ProgressionStatus::Complete,
                                                 "World01:Level07");
  const double after = WallNow() + 1.0;

  std::vector<std::int64_t> sequence;
  for (const char* file : {kFirebase, kGameAnalytics, kAppsFlyer}) {
    SCOPED_TRACE(file);
    // Read as raw bytes to see the line end itself: a final newline shows that the last record was
    // completed.
    std::ifstream in(dataDir_ / file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::int64_t previous = 0;
    for (auto& record : Records(file)) {
      ASSERT_TRUE(record["seq"].is_number_integer());
      // Starting from 0, the first number must be at least 1 and later ones must rise. Gaps within
      // one file are fine, because the three files draw on the same numbers.
      EXPECT_GT(record["seq"].get<std::int64_t>(), previous);
      previous = record["seq"].get<std::int64_t>();
      sequence.push_back(previous);
      const double stamp = ParseStamp(record["time"].get<std::string>());
      EXPECT_GE(stamp, before) << record["time"];
      EXPECT_LE(stamp, after) << record["time"];
    }
  }
  // Sequence numbers are unique across the three files.
  std::sort(sequence.begin(), sequence.end());
  // After sorting, equal numbers would be neighbours, so finding no such pair proves that none
  // repeats.
  EXPECT_EQ(std::adjacent_find(sequence.begin(), sequence.end()), sequence.end());

  const auto firebase = FirebaseEvents();
  ASSERT_EQ(firebase.size(), 2u);
  // Each of the two invalid bytes becomes its own U+FFFD, while the line break and the quotes come
  // back unchanged.
  EXPECT_EQ(firebase[1]["name"], "two\nlines \"quoted\" \xEF\xBF\xBD\xEF\xBF\xBD");
  auto progression = Where(Records(kGameAnalytics), "category", {"progression"});
  ASSERT_EQ(progression.size(), 1u);
  EXPECT_EQ(progression[0]["status"], "Complete");
  EXPECT_EQ(progression[0]["progression"], "World01:Level07");
}

TEST_F(AnalyticsTest, AnUnwritableDataFolderDropsRecordsWithOneWarning) {
  BootToNextScene(true);
  // The data folder becomes a plain file: nothing can be created in it.
  // A creative download of the start-up may be creating its temporary file meanwhile.
  std::error_code ec;
  // The comma expression removes the tree and then tests whether it is gone, so a file created in
  // between only costs another round. With ec, a failed removal does not throw.
  for (int i = 0; i < 1000 && (std::filesystem::remove_all(dataDir_, ec), std::filesystem::exists(dataDir_)); ++i) {}
  ASSERT_FALSE(std::filesystem::exists(dataDir_));
  { std::ofstream(dataDir_.string()) << "not a folder"; }
  // Three pages sent to three clients make nine records that cannot be written, against the three
  // warnings expected below.
  for (int i = 0; i < 3; ++i) PluginManager::Instance->SetReachedPage("Level_Failed", i);

  int warnings = 0;
  for (auto& line : LogLines()) {
    if (line.message.find("analytics record could not be written") != std::string::npos) ++warnings;
  }
  // One per client, not one per event.
  EXPECT_EQ(warnings, 3);
  std::filesystem::remove(dataDir_);
  std::filesystem::create_directories(dataDir_);
}

// Records are appended in place, so never through a link planted in the data folder: the file
// outside stays as it was, each refusal is said once, and a plain file in the link's place is
// written again.
TEST_F(AnalyticsTest, RecordsAreNeverAppendedThroughALink) {
  BootToNextScene(true);
  const auto outside = dataDir_.parent_path() / (dataDir_.filename().string() + "-outside");
  std::filesystem::create_directories(outside);
  const std::string mine = "the player's own file\n";
  struct Planted {
    const char* file;
    bool hard;
    const char* says;
  };
  const Planted planted[] = {{kFirebase, false, "is a symbolic link"}, {kGameAnalytics, true, "has 2 links"}};
  for (const auto& p : planted) {
    std::filesystem::remove(dataDir_ / p.file);
    std::ofstream(outside / p.file) << mine;
    if (p.hard) {
      std::filesystem::create_hard_link(outside / p.file, dataDir_ / p.file);
    } else {
      std::filesystem::create_symlink(outside / p.file, dataDir_ / p.file);
    }
  }
  for (int i = 0; i < 3; ++i) PluginManager::Instance->SetReachedPage("Level_Failed", i);
  for (const auto& p : planted) {
    SCOPED_TRACE(p.file);
    std::ifstream in(outside / p.file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), mine);
    int said = 0;
    for (auto& line : LogLines())
      said += line.message.find((dataDir_ / p.file).string() + " " + p.says) != std::string::npos;
    EXPECT_EQ(said, 1);
    std::filesystem::remove(dataDir_ / p.file);
  }
  PluginManager::Instance->SetReachedPage("Level_Failed", 4);
  EXPECT_EQ(FirebaseEvents().size(), 1u) << "a plain file in the link's place is written again";
  std::filesystem::remove_all(outside);
}

TEST_F(AnalyticsTest, KeysNeverReachTheLogOrTheEventFiles) {
  const std::string devKey = "AFdevKEY-5ecret-9f31c2";
  const std::string base64Key = "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAq7secret";
  const std::string gaSecret = "ga-secret-0d9e8c7b";
  const std::string gaGameKey = "ga-game-key-5a4b3c";
  // The keys go in through the start-up callback because the libraries record the key lengths when
  // they start, which has already happened once the boot returns.
  BootToNextScene(true, [&] {
    AppsFlyerHandler::Instance->AppFlyersID = devKey;
    DesktopGameAnalyticsClient::Shared().SetSettings({gaGameKey, gaSecret, "1.0.3"});
  });

  PurchasedProduct product;
  product.id = "com.deadlane.coins500";
  product.localizedPrice = *Decimal::Parse("2.49");
  product.isoCurrencyCode = "EUR";
  product.receipt = "{}";
  product.signature = base64Key;
  AnalyticsHandler_Vantor::Instance->TrackPurchase(product);
  PluginManager::Instance->SetReachedPage(AnalyticsHandler_Vantor::Page::LC_page, 2);

  auto init = Where(Records(kAppsFlyer), "type", {"init"});
  ASSERT_EQ(init.size(), 1u);
  // A matching length proves that the planted key really reached the client; without that, the
  // search below could pass simply because the key was never used.
  EXPECT_EQ(init[0]["dev_key_length"].get<std::size_t>(), devKey.size());
  auto gaStart = Where(Records(kGameAnalytics), "category", {"initialize"});
  ASSERT_EQ(gaStart.size(), 1u);
  EXPECT_EQ(gaStart[0]["secret_key_length"].get<std::size_t>(), gaSecret.size());
  EXPECT_EQ(gaStart[0]["game_key_length"].get<std::size_t>(), gaGameKey.size());
  auto business = BusinessEvents();
  ASSERT_EQ(business.size(), 1u);
  EXPECT_EQ(business[0]["signature_length"].get<std::size_t>(), base64Key.size());

  for (const std::string& secret : {devKey, base64Key, gaSecret, gaGameKey}) {
    SCOPED_TRACE(secret);
    for (auto& line : LogLines()) EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
    // Walks the whole data folder and not just the three event files, so a key in a nested or
    // temporary file would be found too.
    for (auto& entry : std::filesystem::recursive_directory_iterator(dataDir_)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text.find(secret), std::string::npos) << entry.path();
    }
  }
}
