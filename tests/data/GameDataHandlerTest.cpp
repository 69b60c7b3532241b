#include "data/GameDataHandler.h"

#include "data/GameDataFile.h"
#include "data/GameDataNrbfWriter.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "hub/GameConstants_Vantor.h"
#include "tests/support/EngineFixture.h"

#include "GameDataHandlerFixture.h"
#include "NrbfBuilder.h"
#include "TestSupport.h"
#include "tests/support/Helper.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using engine::Engine;
using engine::LogLevel;
using Choice = GameDataHandler::CloudChoice;

// What a load leaves: the JSON form fills every text and list.
GameData Loaded(GameData d) { return *GameData::FromJson(d.ToJson()); }

TEST_F(GameDataHandlerTest, FirstRunCreatesTheFileWithANewRecord) {
  GameDataHandler& handler = Create();
  EXPECT_EQ(GameDataHandler::Instance, &handler);
  EXPECT_FALSE(handler.GameData) << "absent until the first load";
  Engine::Frame(0.02f);
  ASSERT_TRUE(handler.GameData);
  EXPECT_EQ(*handler.GameData, NewRecord());
  EXPECT_EQ(Stored(), NewRecord());
  EXPECT_FALSE(Logged("GameData", LogLevel::Warning)) << "a missing file is the first run, not a fault";
}

TEST_F(GameDataHandlerTest, StoredRecordIsLoadedThroughItsJsonFormAndRewritten) {
  fs::copy_file(savetest::VectorsDir() / "no-benefit-date.dat", path_);
  GameDataHandler& handler = CreateAndStart();
  ASSERT_TRUE(handler.GameData);
  EXPECT_TRUE(handler.GameData->NoadsPurchased);
  EXPECT_EQ(handler.GameData->SubscriptionType, 2);
  EXPECT_EQ(handler.GameData->miniMoregamesVersion, 2147483647);
  EXPECT_EQ(handler.GameData->lastBenfitGivenDate, "");
  EXPECT_EQ(handler.GameData->miniMoregames, std::vector<std::string>{});
  EXPECT_EQ(handler.GameData->SubScriptionExpiryDate, "");
  // Rewritten at once with what the load made of it.
  EXPECT_EQ(Stored(), handler.GameData);
}

TEST_F(GameDataHandlerTest, TheListOnlyTheFileCarriesIsDroppedByTheLoad) {
  using namespace nrbf;
  auto members = GameDataMembers();
  Named(members, "PurchasedNonConsumableProducts").value = Ref(4);
  Named(members, "isRated").value = Bool(true);
  savetest::WriteBytes(path_, File(members, ListRecord(4, 5, 1) + Array(5, 4, Str(6, "bought") + Nulls256(3))));
  ASSERT_TRUE(Stored()->GetPurchasedNonConsumableProducts());

  GameDataHandler& handler = CreateAndStart();
  ASSERT_TRUE(handler.GameData);
  EXPECT_TRUE(handler.GameData->isRated);
  EXPECT_FALSE(handler.GameData->GetPurchasedNonConsumableProducts());
  EXPECT_FALSE(Stored()->GetPurchasedNonConsumableProducts());
}

// The files beside the save file whose names start with "GameData.dat." and a kind.
std::vector<fs::path> MovedAside(const fs::path& folder, const std::string& kind) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("GameData.dat." + kind + "-", 0) == 0) found.push_back(entry.path());
  }
  return found;
}

// A file that holds no record is replaced by a new one, and what it held is kept beside it
// under a name that says why, for a later build or the player to look at.
TEST_F(GameDataHandlerTest, FilesHoldingNoRecordAreMovedAsideAndReplacedByANewOne) {
  auto typical = savetest::ReadBytes(savetest::VectorsDir() / "typical.dat");
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* kind;
  } cases[] = {
      {"truncated", std::vector<std::uint8_t>(typical.begin(), typical.begin() + 600), "truncated"},
      {"foreign", savetest::ReadBytes(savetest::VectorsDir() / "foreign.dat"), "foreign"},
      {"empty", {}, "truncated"},
      {"json", {'{', '}'}, "corrupt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    savetest::WriteBytes(path_, c.bytes);
    GameDataHandler& handler = CreateAndStart();
    ASSERT_TRUE(handler.GameData);
    EXPECT_EQ(*handler.GameData, NewRecord());
    EXPECT_EQ(Stored(), NewRecord());
    EXPECT_TRUE(Logged("GameData not loaded", LogLevel::Warning));
    const auto aside = MovedAside(dataDir_, c.kind);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(handler.movedAsidePath(), aside[0].string());
    EXPECT_EQ(savetest::ReadBytes(aside[0]), c.bytes);
    fs::remove(aside[0]);
    engine::Object::Destroy(handler.gameObject());
    Engine::Frame(0.02f);
    EXPECT_EQ(GameDataHandler::Instance, nullptr);
  }
}

// A save file that is there but cannot be read may still hold the player's record: it is moved
// aside as it is, and the run saves its own record as usual, so nothing this run earns is lost.
TEST_F(GameDataHandlerTest, SaveFileThatCannotBeReadIsMovedAsideAndTheRunSaves) {
  GameData record = Loaded(NewRecord());
  record.NoadsPurchased = true;
  record.SubscriptionType = 2;
  const bool root = ::geteuid() == 0;  // permissions do not stop root from reading
  const struct {
    const char* name;
    bool applies;
    std::function<void(const std::string&)> block;
  } cases[] = {
      {"no permission to read", !root, [](const std::string& p) { fs::permissions(p, fs::perms::none); }},
      {"a folder in its place", true,
       [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       }},
      // Opening a pipe for reading must not wait for a writer that never comes.
      {"a pipe in its place", true,
       [](const std::string& p) {
         fs::remove(p);
         ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
       }},
  };
  for (const auto& c : cases) {
    if (!c.applies) continue;
    SCOPED_TRACE(c.name);
    for (const auto& aside : MovedAside(dataDir_, "unreadable")) fs::remove_all(aside);
    Store(record);
    c.block(path_);
    const auto before = fs::status(path_).type();
    logs_.clear();
    GameDataHandler& handler = CreateAndStart();
    ASSERT_TRUE(handler.GameData);
    EXPECT_EQ(*handler.GameData, NewRecord());
    EXPECT_FALSE(handler.isHeld(path_));
    EXPECT_TRUE(Logged("GameData not loaded", LogLevel::Error));
    const auto aside = MovedAside(dataDir_, "unreadable");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::status(aside[0]).type(), before);
    EXPECT_EQ(Stored(), NewRecord());

    handler.GameData->isRated = true;
    Engine::Pause(true);
    EXPECT_EQ(Stored(), handler.GameData);
    EXPECT_FALSE(Logged("GameData not saved", LogLevel::Error));
    engine::Object::Destroy(handler.gameObject());
    Engine::Frame(0.02f);
  }
}

// The same for a file the player's account may not read, as a process that is not root sees
// it. Where the folder lets the account move the file, it is moved aside with its record and
// the run saves; where it does not, the file is held: the run says so once, plays on with a
// record in memory, never writes over the file and counts each save point it missed.
TEST_F(GameDataHandlerTest, SaveFileWithoutReadPermissionIsMovedAsideOrHeld) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the game as another account";
  GameData record = Loaded(NewRecord());
  record.NoadsPurchased = true;
  for (const bool folderWritable : {true, false}) {
    SCOPED_TRACE(folderWritable ? "the folder is writable" : "the folder is read-only");
    for (const auto& aside : MovedAside(dataDir_, "unreadable")) fs::remove(aside);
    fs::permissions(dataDir_, fs::perms::all);
    Store(record);
    fs::permissions(path_, fs::perms::none);
    fs::permissions(dataDir_, folderWritable ? fs::perms::all
                                             : fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    testsupport::HelperProcess game(
        {"gamedata-other-account", dataDir_.string(), folderWritable ? "writable" : "read-only"});
    EXPECT_EQ(game.ExitCode(), 0) << "1: no fresh record, 2: held, logged or counted wrongly, 8: no other account";
    fs::permissions(dataDir_, fs::perms::all);
    const auto aside = MovedAside(dataDir_, "unreadable");
    if (folderWritable) {
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(fs::status(aside[0]).permissions(), fs::perms::none);
      EXPECT_EQ(GameDataFile::Read(aside[0].string()).record, record);
      EXPECT_EQ(Stored(), Loaded(NewRecord())) << "the new record, as the reload saved it";
    } else {
      EXPECT_TRUE(aside.empty());
      EXPECT_EQ(fs::status(path_).permissions(), fs::perms::none);
      EXPECT_EQ(Stored(), record);
    }
  }
}

// Temporaries a cut-short save left beside the file go at the next load; other files stay.
TEST_F(GameDataHandlerTest, LoadRemovesTheTemporariesOfAnEarlierCutShortSave) {
  Store(Loaded(NewRecord()));
  const fs::path dir = fs::path(path_).parent_path();
  for (const char* name : {".GameData.dat.a1B2c3", ".GameData.dat.ZZZZZZ"}) savetest::WriteBytes(dir / name, {1, 2});
  // Any six characters, once older than this run; of this run, only a temporary's letters.
  savetest::WriteBytes(dir / ".GameData.dat.a-b_c!", {1, 2});
  fs::last_write_time(dir / ".GameData.dat.a-b_c!", fs::file_time_type::clock::now() - std::chrono::hours(1));
  const char* kept[] = {".GameData.dat.a1B2c", ".GameData.dat.a1B2c3d", ".Other.dat.a1B2c3", "GameData.dat.a1B2c3",
                        ".GameData.dat.d-e_f!"};
  for (const char* name : kept) savetest::WriteBytes(dir / name, {1, 2});
  fs::create_directory(dir / ".GameData.dat.folder");
  CreateAndStart();
  EXPECT_FALSE(fs::exists(dir / ".GameData.dat.a1B2c3"));
  EXPECT_FALSE(fs::exists(dir / ".GameData.dat.ZZZZZZ"));
  EXPECT_FALSE(fs::exists(dir / ".GameData.dat.a-b_c!"));
  for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::is_directory(dir / ".GameData.dat.folder"));
  EXPECT_TRUE(Stored());
}

TEST_F(GameDataHandlerTest, PausingBeforeTheFirstLoadWritesNothing) {
  GameDataHandler& handler = Create();
  Engine::Pause(true);
  Engine::Quit();
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_FALSE(handler.SetLocalData(path_, GameData{}));
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(GameDataHandlerTest, PauseAndQuitSaveWhileChangesAloneDoNot) {
  GameDataHandler& handler = CreateAndStart();
  const GameData first = *Stored();

  handler.GameData->isRated = true;
  Engine::Frame(0.02f);
  EXPECT_EQ(Stored(), first) << "changing a field never saves by itself";
  Engine::Pause(false);
  EXPECT_EQ(Stored(), first) << "resuming does not save";
  Engine::Pause(true);
  EXPECT_EQ(Stored(), handler.GameData);

  handler.GameData->NoadsPurchased = true;
  Engine::Quit();
  EXPECT_EQ(Stored(), handler.GameData);
  EXPECT_TRUE(Stored()->NoadsPurchased && Stored()->isRated);
}

// The disk filling up, played by a file size limit below the record's size.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_);
  }

 private:
  rlimit saved_{};
  void (*old_)(int) = nullptr;
};

TEST_F(GameDataHandlerTest, FailedSaveKeepsTheLiveRecordAndTheOldFileAndTheNextSavePointWrites) {
  GameDataHandler& handler = CreateAndStart();
  const GameData saved = *Stored();
  handler.GameData->isRated = true;
  {
    FileSizeLimit full(64);
    Engine::Pause(true);
  }
  EXPECT_TRUE(Logged("GameData not saved", LogLevel::Error));
  EXPECT_EQ(Stored(), saved);
  EXPECT_TRUE(handler.GameData->isRated);
  EXPECT_EQ(std::distance(fs::directory_iterator(dataDir_), fs::directory_iterator()), 1)
      << "no temporary file is left behind";

  Engine::Pause(true);
  EXPECT_EQ(Stored(), handler.GameData);
}

TEST_F(GameDataHandlerTest, ALastingSaveFaultIsSaidOnceUntilASaveGetsThroughAgain) {
  GameDataHandler& handler = CreateAndStart();
  const auto notSaved = [this] {
    return std::count_if(logs_.begin(), logs_.end(), [](const auto& entry) {
      return entry.first == LogLevel::Error && entry.second.rfind("GameData not saved", 0) == 0;
    });
  };
  const int failedBefore = GameDataHandler::failedSaves;
  {
    FileSizeLimit full(64);
    for (int i = 0; i < 4; ++i) {
      handler.GameData->isRated = true;  // differs from the file, so each save point writes
      Engine::Pause(true);
    }
  }
  EXPECT_EQ(notSaved(), 1) << "the same fault at each save point is said once";
  EXPECT_EQ(GameDataHandler::failedSaves - failedBefore, 4) << "every failed save is still counted";

  Engine::Pause(true);
  EXPECT_TRUE(Logged("GameData saved again", LogLevel::Info));
  EXPECT_EQ(Stored(), handler.GameData);

  {
    FileSizeLimit full(64);
    handler.GameData->isRated = false;
    Engine::Pause(true);
  }
  EXPECT_EQ(notSaved(), 2) << "a fault after a good save is news again";
}

TEST_F(GameDataHandlerTest, CloudChoiceFollowsWhichCopyExists) {
  // Only the keys present are set; the check-and-save fills in lastBenfitGivenDate.
  const std::string cloudJson = "{\"NoadsPurchased\":true,\"SubscriptionType\":3}";
  GameData cloudRecord;
  cloudRecord.NoadsPurchased = true;
  cloudRecord.SubscriptionType = 3;
  cloudRecord.lastBenfitGivenDate = "";
  GameData localRecord = Loaded(NewRecord());
  localRecord.isRated = true;
  localRecord.miniMoregames = std::vector<std::string>{"com.vantor.racer"};

  const struct {
    const char* name;
    std::string cloud;
    bool local;
    Choice choice;
    GameData result;
    bool uploaded;
    std::vector<std::string> logs;
  } cases[] = {
      {"neither",
       "",
       false,
       Choice::NewRecord,
       NewRecord(),
       true,
       {"Local Data::::New Data", "Cloud Data::::New Data"}},
      {"cloud only", cloudJson, false, Choice::Cloud, cloudRecord, false, {"Cloud Data::::" + cloudJson}},
      {"local only", "", true, Choice::Local, localRecord, true, {"Local Data::::" + localRecord.ToJson()}},
      {"both",
       cloudJson,
       true,
       Choice::Local,
       localRecord,
       true,
       {"Local Data::::" + localRecord.ToJson(), "Cloud Data::::" + cloudJson}},
      {"unreadable cloud",
       "not json",
       false,
       Choice::NewRecord,
       NewRecord(),
       true,
       {"Local Data::::New Data", "Cloud Data::::New Data"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameDataHandler& handler = CreateAndStart();
    handler.GameData->isPromoCodeApplied = true;  // in memory only: replaced by the choice
    fs::remove(path_);
    if (c.local) Store(localRecord);
    logs_.clear();

    const std::vector<std::uint8_t> slot(c.cloud.begin(), c.cloud.end());
    const auto sync = handler.ReconcileCloudData(slot);
    EXPECT_EQ(sync.choice, c.choice);
    ASSERT_TRUE(handler.GameData);
    EXPECT_EQ(*handler.GameData, c.result);
    EXPECT_EQ(Stored(), c.result);
    EXPECT_EQ(sync.upload.has_value(), c.uploaded);
    if (sync.upload) {
      EXPECT_EQ(*sync.upload, GameDataHandler::CloudBytes(c.result));
    }
    std::vector<std::string> errors;
    for (const auto& [level, message] : logs_) {
      if (level == LogLevel::Error) errors.push_back(message);
    }
    EXPECT_EQ(errors, c.logs);
    engine::Object::Destroy(handler.gameObject());
    Engine::Frame(0.02f);
  }
}

TEST_F(GameDataHandlerTest, CloudCopyIsAsciiAndLosesNoLetter) {
  GameData d = Loaded(NewRecord());
  d.SubScriptionExpiryDate = "caf\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80";
  const auto bytes = GameDataHandler::CloudBytes(d);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; }));
  EXPECT_EQ(GameData::FromJson(GameDataHandler::CloudText(bytes)), d);

  const std::vector<std::uint8_t> raw{'{', '"', 0xC3, 0xA9, '"', '}'};
  EXPECT_EQ(GameDataHandler::CloudText(raw), "{\"??\"}");
}

}  // namespace
