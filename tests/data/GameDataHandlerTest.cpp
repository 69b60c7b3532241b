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

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <sys/resource.h>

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

TEST_F(GameDataHandlerTest, FilesHoldingNoRecordAreReplacedByANewOne) {
    auto typical = savetest::ReadBytes(savetest::VectorsDir() / "typical.dat");
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"truncated", std::vector<std::uint8_t>(typical.begin(), typical.begin() + 600)},
        {"foreign", savetest::ReadBytes(savetest::VectorsDir() / "foreign.dat")},
        {"empty", {}},
        {"json", {'{', '}'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        savetest::WriteBytes(path_, c.bytes);
        GameDataHandler& handler = CreateAndStart();
        ASSERT_TRUE(handler.GameData);
        EXPECT_EQ(*handler.GameData, NewRecord());
        EXPECT_EQ(Stored(), NewRecord());
        EXPECT_TRUE(Logged("GameData not loaded", LogLevel::Warning));
        engine::Object::Destroy(handler.gameObject());
        Engine::Frame(0.02f);
        EXPECT_EQ(GameDataHandler::Instance, nullptr);
    }
}

// A save file that is there but cannot be read may still hold the player's record: the run goes
// on with a new record in memory and never writes over the file, and a later run that can read
// it again gets the record back.
TEST_F(GameDataHandlerTest, SaveFileThatCannotBeReadIsKeptAndTheRunPlaysOnAFreshRecord) {
    GameData record = Loaded(NewRecord());
    record.NoadsPurchased = true;
    record.SubscriptionType = 2;
    const bool root = ::geteuid() == 0;  // permissions do not stop root from reading
    const struct {
        const char* name;
        bool applies;
        std::function<void(const std::string&)> block;
        std::function<void(const std::string&)> unblock;
    } cases[] = {
        {"no permission to read", !root, [](const std::string& p) { fs::permissions(p, fs::perms::none); },
         [](const std::string& p) { fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write); }},
        {"a folder in its place", true,
         [](const std::string& p) { fs::rename(p, p + ".aside"); fs::create_directory(p); },
         [](const std::string& p) { fs::remove(p); fs::rename(p + ".aside", p); }},
    };
    for (const auto& c : cases) {
        if (!c.applies) continue;
        SCOPED_TRACE(c.name);
        Store(record);
        c.block(path_);
        const auto before = fs::status(path_).type();
        logs_.clear();
        GameDataHandler& handler = CreateAndStart();
        ASSERT_TRUE(handler.GameData);
        EXPECT_EQ(*handler.GameData, NewRecord());
        EXPECT_TRUE(handler.isHeld(path_));
        EXPECT_TRUE(Logged("GameData not loaded", LogLevel::Error));
        handler.GameData->isRated = true;
        Engine::Pause(true);
        Engine::Quit();
        EXPECT_FALSE(handler.SetLocalData(path_, handler.GameData));
        EXPECT_EQ(fs::status(path_).type(), before);
        EXPECT_FALSE(Logged("GameData not saved", LogLevel::Error)) << "nothing was tried";
        engine::Object::Destroy(handler.gameObject());
        Engine::Frame(0.02f);

        c.unblock(path_);
        EXPECT_EQ(Stored(), record);
        GameDataHandler& next = CreateAndStart();
        EXPECT_FALSE(next.isHeld(path_));
        EXPECT_EQ(next.GameData, record);
        engine::Object::Destroy(next.gameObject());
        Engine::Frame(0.02f);
    }
}

// The same for a file the player's account may not read, as a process that is not root sees
// it: the folder lets it write, so only the hold keeps the file from being replaced.
TEST_F(GameDataHandlerTest, SaveFileWithoutReadPermissionIsNotReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the game as another account";
    GameData record = Loaded(NewRecord());
    record.NoadsPurchased = true;
    Store(record);
    fs::permissions(path_, fs::perms::none);
    fs::permissions(dataDir_, fs::perms::all);
    testsupport::HelperProcess game({"gamedata-other-account", dataDir_.string()});
    EXPECT_EQ(game.ExitCode(), 0) << "1: no fresh record, 2: not held, 4: a save was tried, 8: no other account";
    EXPECT_EQ(fs::status(path_).permissions(), fs::perms::none);
    EXPECT_EQ(Stored(), record);
}

// Temporaries a cut-short save left beside the file go at the next load; other files stay.
TEST_F(GameDataHandlerTest, LoadRemovesTheTemporariesOfAnEarlierCutShortSave) {
    Store(Loaded(NewRecord()));
    const fs::path dir = fs::path(path_).parent_path();
    for (const char* name : {".GameData.dat.a1B2c3", ".GameData.dat.ZZZZZZ"}) savetest::WriteBytes(dir / name, {1, 2});
    const char* kept[] = {".GameData.dat.a1B2c", ".GameData.dat.a1B2c3d", ".Other.dat.a1B2c3", "GameData.dat.a1B2c3"};
    for (const char* name : kept) savetest::WriteBytes(dir / name, {1, 2});
    fs::create_directory(dir / ".GameData.dat.folder");
    CreateAndStart();
    EXPECT_FALSE(fs::exists(dir / ".GameData.dat.a1B2c3"));
    EXPECT_FALSE(fs::exists(dir / ".GameData.dat.ZZZZZZ"));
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
        {"neither", "", false, Choice::NewRecord, NewRecord(), true, {"Local Data::::New Data", "Cloud Data::::New Data"}},
        {"cloud only", cloudJson, false, Choice::Cloud, cloudRecord, false, {"Cloud Data::::" + cloudJson}},
        {"local only", "", true, Choice::Local, localRecord, true, {"Local Data::::" + localRecord.ToJson()}},
        {"both", cloudJson, true, Choice::Local, localRecord, true,
         {"Local Data::::" + localRecord.ToJson(), "Cloud Data::::" + cloudJson}},
        {"unreadable cloud", "not json", false, Choice::NewRecord, NewRecord(), true,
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
