#include "data/GameDataHandler.h"

#include "data/GameDataFile.h"
#include "data/GameDataNrbfWriter.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "hub/GameConstants_Vantor.h"
#include "tests/support/EngineFixture.h"

#include "NrbfBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using engine::Engine;
using engine::LogLevel;
using Choice = GameDataHandler::CloudChoice;

GameData NewRecord() {
    GameData d;
    d.lastBenfitGivenDate = "";
    return d;
}

// What a load leaves: the JSON form fills every text and list.
GameData Loaded(GameData d) { return *GameData::FromJson(d.ToJson()); }

class GameDataHandlerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameConstants_Vantor::ResetForTests();
        path_ = GameConstants_Vantor::LocalGameDataPath();
    }
    void TearDown() override {
        EngineTest::TearDown();
        GameConstants_Vantor::ResetForTests();
    }

    // The handler wakes at once and loads on the next frame, when it starts.
    GameDataHandler& Create() { return engine::SceneManager::CreateObject("GameDataHandler").AddComponent<GameDataHandler>(); }
    GameDataHandler& CreateAndStart() {
        GameDataHandler& handler = Create();
        Engine::Frame(0.02f);
        return handler;
    }

    std::optional<GameData> Stored() const { return GameDataFile::Read(path_).record; }
    void Store(const GameData& d) const { ASSERT_TRUE(GameDataFile::Write(path_, d)); }

    std::string path_;
};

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
