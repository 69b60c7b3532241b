#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/AdHooks.h"
#include "data/GameDataHandler.h"
#include "hub/GameConstants_Vantor.h"
#include "l10n/LanguageSelection.h"
#include "social/SocialHooks.h"
#include "store/BridgeManager_Vantor.h"
#include "tests/social/SocialFixture.h"

using engine::LogLevel;
using playgames::DesktopPlayGames;
using playgames::SavedGameMetadata;
using playgames::SavedGameRequestStatus;
using SignInType = GooglePlayGamesHandler::SignInType;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Another device of the same account: its own platform object on the same cloud folder.
class Device {
 public:
  // Signs in at once, without a callback, and ticks the platform so that the later calls of this
  // object find it signed in.
  explicit Device(const std::string& cloudDir, std::string name = "other")
      : pg_({cloudDir, playgames::SignInStatus::Success, name}) {
    pg_.Authenticate(nullptr);
    pg_.Tick();
  }
  SavedGameMetadata Open(const std::string& name = "GameName") {
    SavedGameMetadata meta;
    // The callback writes to the local meta by reference, so it has to run in the Tick below,
    // before Open returns. The metadata also carries the version a later Commit is made from, and
    // committing from an outdated one ends in a conflict.
    pg_.OpenWithAutomaticConflictResolution(name, playgames::DataSource::ReadCacheOrNetwork,
                                            playgames::ConflictResolutionStrategy::UseMostRecentlySaved,
                                            [&](SavedGameRequestStatus s, const SavedGameMetadata& m) {
                                              status = s;
                                              meta = m;
                                            });
    pg_.Tick();
    return meta;
  }
  void Commit(const SavedGameMetadata& meta, const std::string& text, std::optional<std::string> description = {}) {
    playgames::SavedGameMetadataUpdate update;
    update.Description = description;
    pg_.CommitUpdate(meta, update, Bytes(text),
                     [&](SavedGameRequestStatus s, const SavedGameMetadata&) { status = s; });
    pg_.Tick();
  }
  DesktopPlayGames& platform() { return pg_; }
  // The result of the latest Open or Commit. It starts as an error, so a callback that never ran
  // cannot pass for a success.
  SavedGameRequestStatus status = SavedGameRequestStatus::InternalError;

 private:
  DesktopPlayGames pg_;
};

class PlayGamesTest : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    SocialHooks::OnSignInEvent.Connect([this](bool isSignIn) { hookSaw_.push_back(isSignIn); });
  }
  // Connecting again here does not add a second recording to the one from SetUp: a sign-in
  // followed by a sign-out is still recorded as {true, false}, once each.
  void BootPlayGames() {
    BootSocial();
    SocialHooks::OnSignInEvent.Connect([this](bool isSignIn) { hookSaw_.push_back(isSignIn); });
  }
  GameDataHandler& Data() const { return *GameDataHandler::Instance; }
  std::string LocalPath() const { return GameConstants_Vantor::LocalGameDataPath(); }
  std::vector<bool> hookSaw_;
};

TEST_F(PlayGamesTest, GoogleSignInTogglesAndTellsTheHookEachTime) {
  BootPlayGames();
  Hub().GoogleSignIn();
  Frames(1);
  EXPECT_TRUE(PlayGames().isSignIn);
  EXPECT_TRUE(pg_->debugLogEnabled());
  EXPECT_TRUE(Logged("Authentication::::True", LogLevel::Error));
  // The same call now signs out. It takes effect without a frame and does not authenticate again,
  // so the call count stays at 1.
  Hub().GoogleSignIn();
  EXPECT_FALSE(PlayGames().isSignIn);
  EXPECT_EQ(pg_->authenticateCalls(), 1);
  EXPECT_EQ(hookSaw_, (std::vector<bool>{true, false}));
}

// The real entitlement bridge hears the sign-in state as it is: from the hub's sign-in and
// sign-out and from the language page.
TEST_F(PlayGamesTest, TheEntitlementBridgeIsToldTheRealSignInState) {
  BootSocial();
  engine::SceneManager::CreateObject("BridgeManager_Vantor").AddComponent<BridgeManager_Vantor>();
  ServiceWiring::Connect();  // the program's connection to the bridge, in place of the recorder
  auto& page = engine::SceneManager::CreateObject("LanguagePage").AddComponent<LanguageSelection>();
  struct Case {
    const char* step;
    std::function<void()> act;
    const char* told;
  };
  // The steps run in order on one boot, each relying on the sign-in state the step before it left.
  const Case cases[] = {
      {"sign in", [&] { Hub().GoogleSignIn(); }, "sign-in event: signed in"},
      {"language chosen while signed in", [&] { page.OnLanguageSelect(0); }, "sign-in event: signed in"},
      {"sign out", [&] { Hub().GoogleSignIn(); }, "sign-in event: signed out"},
      {"language chosen while signed out", [&] { page.OnLanguageSelect(0); }, "sign-in event: signed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // Neighbouring steps expect the same text, so without this a line from the step before would
    // satisfy the check.
    logs_.clear();
    c.act();
    Frames(1);
    EXPECT_TRUE(Logged(c.told));
  }
}

TEST_F(PlayGamesTest, OfflineSignInsToastUnlessTheyHaveNoPurpose) {
  BootPlayGames();
  Hub().isInternetAvailable = false;
  // The sign-in at start fails silently offline, while the leaderboard and the achievements show
  // one toast each. None of the three reaches the platform.
  Hub().GoogleSignInOnStart();
  EXPECT_TRUE(Plugin().toastHistory().empty());
  Hub().ShowLeaderboard();
  EXPECT_EQ(LastToast(), "Internet Not Available");
  Hub().ShowAcheivments();
  EXPECT_EQ(Plugin().toastHistory().size(), 2u);
  EXPECT_EQ(pg_->authenticateCalls(), 0);
}

TEST_F(PlayGamesTest, ASignInPurposeShowsItsScreenOnlyOnSuccess) {
  BootPlayGames();
  Hub().ShowLeaderboard();
  Frames(1);
  Hub().ShowAcheivments();
  Frames(1);
  EXPECT_EQ(pg_->screensShown(),
            (std::vector<std::string>{"leaderboard:" + PlayGames().leaderboardID, "achievements"}));
  // The handler is signed in at this point. The next request for a screen authenticates again all
  // the same, and the cancelled answer drops isSignIn to false, so the list of shown screens stays
  // at two.
  pg_->settings().signInStatus = playgames::SignInStatus::Canceled;
  Hub().ShowLeaderboard();
  Frames(1);
  EXPECT_FALSE(PlayGames().isSignIn);
  EXPECT_TRUE(Logged("Authentication::::False", LogLevel::Error));
  EXPECT_EQ(pg_->screensShown().size(), 2u);
  EXPECT_EQ(hookSaw_.back(), false);
}

TEST_F(PlayGamesTest, UnlockReportsFullProgressAndScoresAreSkippedOffline) {
  BootPlayGames();
  Hub().GoogleSignInOnStart();
  Frames(1);
  Hub().UnlockAchievment("ach_first_kill");
  // 4,200,000,000 is above the largest signed 32-bit value, 2,147,483,647, so the check fails if
  // the score is narrowed on its way.
  Hub().PushScoreToLeaderboard("board", 4200000000LL);
  Frames(1);
  EXPECT_EQ(pg_->Achievements(), (std::map<std::string, double>{{"ach_first_kill", 100.0}}));
  EXPECT_EQ(pg_->Scores(), (std::map<std::string, std::int64_t>{{"board", 4200000000LL}}));
  // Offline, both calls leave the platform's values alone and show no toast, unlike the request
  // for a leaderboard screen.
  Hub().isInternetAvailable = false;
  Hub().PushScoreToLeaderboard("board", 9999999999LL);
  PlayGames().IncrementAchievement("ach_other", 5);
  Frames(1);
  EXPECT_EQ(pg_->Scores()["board"], 4200000000LL);
  EXPECT_EQ(pg_->Achievements().count("ach_other"), 0u);
  EXPECT_TRUE(Plugin().toastHistory().empty());
}

struct ReconcileCase {
  const char* name;
  bool cloud, local;
  bool noads, rated;  // the record that ends up in memory and in the local file
  bool slotRewritten;
  std::vector<std::string> lines;
};

class PlayGamesReconcileTest : public PlayGamesTest, public ::testing::WithParamInterface<ReconcileCase> {};

TEST_P(PlayGamesReconcileTest, ReconcileChoosesByWhichCopyExistsAndTheLocalOneWins) {
  const ReconcileCase& c = GetParam();
  GameData localRecord;
  localRecord.isRated = true;
  localRecord.lastBenfitGivenDate = "";
  GameData cloudRecord;
  cloudRecord.NoadsPurchased = true;
  cloudRecord.lastBenfitGivenDate = "";
  const std::string cloudJson = cloudRecord.ToJson(true);
  std::filesystem::remove_all(cloudDir_);
  BootPlayGames();
  Device other(cloudDir_);
  if (c.cloud) other.Commit(other.Open(), cloudJson, "slot of the other device");
  std::filesystem::remove(LocalPath());
  if (c.local) {
    Data().GameData = localRecord;
    ASSERT_TRUE(Data().SetLocalData(LocalPath(), localRecord));
  }
  int gameSceneLoads = 0;
  AdHooks::LoadGameScene.Connect([&] {
    ++gameSceneLoads;
    return true;
  });
  logs_.clear();
  PlayGames().SignIn(SignInType::CLOUD_DATA);
  Frames(4);

  EXPECT_TRUE(PlayGames().isInitialized);
  EXPECT_EQ(gameSceneLoads, 1);
  ASSERT_TRUE(Data().GameData);
  EXPECT_EQ(Data().GameData->NoadsPurchased, c.noads);
  EXPECT_EQ(Data().GameData->isRated, c.rated);
  EXPECT_EQ(Data().getLocalGameData(LocalPath()), Data().GameData->ToJson());
  auto slot = pg_->SlotBytes("GameName");
  ASSERT_TRUE(slot);
  if (c.slotRewritten) {
    EXPECT_EQ(Text(*slot), Data().GameData->ToJson(true));
  } else {
    EXPECT_EQ(Text(*slot), cloudJson);
  }
  // A commit leaves the slot's descriptive fields as they were.
  if (c.cloud) {
    EXPECT_EQ(other.Open().Description, "slot of the other device");
  }
  std::vector<std::string> seen;
  for (const auto& [level, message] : logs_) {
    if (level == LogLevel::Error && message.find(" Data::::") != std::string::npos) seen.push_back(message);
  }
  ASSERT_EQ(seen.size(), c.lines.size());
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].rfind(c.lines[i], 0), 0u) << seen[i];
}

INSTANTIATE_TEST_SUITE_P(
    Copies, PlayGamesReconcileTest,
    ::testing::Values(
        ReconcileCase{
            "Neither", false, false, false, false, true, {"Local Data::::New Data", "Cloud Data::::New Data"}},
        ReconcileCase{"LocalOnly", false, true, false, true, true, {"Local Data::::{"}},
        ReconcileCase{"CloudOnly", true, false, true, false, false, {"Cloud Data::::{"}},
        ReconcileCase{"Both", true, true, false, true, true, {"Local Data::::{", "Cloud Data::::{"}}),
    [](const ::testing::TestParamInfo<ReconcileCase>& info) { return info.param.name; });

TEST_F(PlayGamesTest, AnUnreadableSlotLeavesTheRecordAndStillMovesOn) {
  BootPlayGames();
  std::filesystem::create_directories(cloudDir_);
  std::ofstream(cloudDir_ + "/GameName.slot.json") << "{broken";
  // The whole record is kept aside, so a change to any compared field by the broken slot would
  // show.
  const auto before = Data().GameData;
  PlayGames().SignIn(SignInType::CLOUD_DATA);
  Frames(4);
  EXPECT_TRUE(PlayGames().isInitialized);
  EXPECT_EQ(Data().GameData, before);
  // Without the menu-ad page the hub's next scene is loaded.
  EXPECT_EQ(Scene(), "BaseScene");
}

// A slot file from another build, or edited by hand, may hold any JSON type in a field: that
// field is taken as absent and said once, the sync goes on, and the slot is rewritten whole.
// A counter already at its end stays there instead of overflowing.
struct WrongTypeCase {
  const char* field;
  nlohmann::json value;
  bool wrongType;
};

class PlayGamesSlotFieldTest : public PlayGamesTest, public ::testing::WithParamInterface<WrongTypeCase> {};

TEST_P(PlayGamesSlotFieldTest, SlotFieldsOfTheWrongTypeAreTakenAsAbsentAndTheSyncGoesOn) {
  const WrongTypeCase& c = GetParam();
  SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
  DesktopPlayGames::Stored good;
  good.meta.Filename = "GameName";
  good.meta.Description = "slot of the other device";
  good.meta.LastModifiedTimestamp = 1'700'000'000'000;
  good.meta.Version = 4;
  good.data = Bytes(R"({"NoadsPurchased":true,"SubscriptionType":3})");
  good.device = "other";
  const nlohmann::json base = nlohmann::json::parse(DesktopPlayGames::StoredText(good));
  ASSERT_EQ(DesktopPlayGames::ParseStored(base.dump(), "slot"), good);
  nlohmann::json slot = base;
  slot[c.field] = c.value;
  auto parsed = DesktopPlayGames::ParseStored(slot.dump(), "slot");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->data, good.data);

  std::filesystem::remove_all(cloudDir_);
  BootPlayGames();
  std::filesystem::create_directories(cloudDir_);
  std::ofstream(cloudDir_ + "/GameName.slot.json") << slot.dump();
  logs_.clear();
  for (int sync = 0; sync < 2; ++sync) {
    PlayGames().isInitialized = false;
    PlayGames().SignIn(SignInType::CLOUD_DATA);
    Frames(4);
    EXPECT_TRUE(PlayGames().isInitialized);
  }
  int warnings = 0;
  for (const auto& [level, message] : logs_)
    warnings += message.find("\"" + std::string(c.field) + "\" is not") != std::string::npos;
  EXPECT_EQ(warnings, c.wrongType ? 1 : 0) << "said once, at the first sync; the rewritten slot is whole";
  // The local record wins and is committed over the slot, whose other fields stay.
  ASSERT_TRUE(Data().GameData);
  EXPECT_EQ(Text(*pg_->SlotBytes("GameName")), Data().GameData->ToJson(true));
  const nlohmann::json rewritten =
      nlohmann::json::parse(std::ifstream(cloudDir_ + "/GameName.slot.json"), nullptr, false);
  ASSERT_TRUE(rewritten.is_object());
  EXPECT_TRUE(rewritten["lastModified"].is_number_integer());
  EXPECT_TRUE(rewritten["version"].is_number_integer());
  if (std::string(c.field) != "description") {
    EXPECT_EQ(rewritten["description"], "slot of the other device");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PlayGamesSlotFieldTest,
    ::testing::Values(WrongTypeCase{"lastModified", "yesterday", true}, WrongTypeCase{"lastModified", 1.5, true},
                      WrongTypeCase{"lastModified", 18446744073709551615ull, true},
                      WrongTypeCase{"version", nlohmann::json::array({1, 2}), true},
                      WrongTypeCase{"version", nullptr, true}, WrongTypeCase{"version", INT64_MAX, false},
                      WrongTypeCase{"lastModified", INT64_MAX, false}, WrongTypeCase{"device", 7, true},
                      WrongTypeCase{"playedTimeSeconds", "long", true},
                      WrongTypeCase{"filename", nlohmann::json::object({{"a", 1}}), true},
                      WrongTypeCase{"description", true, true}, WrongTypeCase{"coverImageName", 3, true}),
    [](const ::testing::TestParamInfo<WrongTypeCase>& info) {
      return std::string(info.param.field) + "_" + std::to_string(info.index);
    });

TEST_F(PlayGamesTest, ConcurrentCommitsAreResolvedByTheMostRecentSave) {
  std::filesystem::create_directories(cloudDir_);
  Device a(cloudDir_, "a"), b(cloudDir_, "b");
  a.Commit(a.Open(), "first");
  // Both devices open the slot before either commits again, so they hold the same version and the
  // second commit is bound to be out of date.
  const SavedGameMetadata seenByA = a.Open();
  const SavedGameMetadata seenByB = b.Open();
  a.Commit(seenByA, "from a");
  EXPECT_EQ(a.status, SavedGameRequestStatus::Success);
  b.Commit(seenByB, "from b, later");  // made from the version a has replaced
  // The late commit neither replaces the slot nor gets lost. It waits as a conflict beside "from
  // a" until the slot is opened again.
  EXPECT_EQ(a.platform().ConflictCount("GameName"), 1u);
  EXPECT_EQ(Text(*a.platform().SlotBytes("GameName")), "from a");
  // Opening is what resolves the conflict, and the later save wins. If both had seen version 1,
  // the commit from a would make it 2 and the resolved slot has to be above 2, so it is newer than
  // either side's copy.
  const SavedGameMetadata resolved = a.Open();
  EXPECT_EQ(a.platform().ConflictCount("GameName"), 0u);
  EXPECT_EQ(Text(*a.platform().SlotBytes("GameName")), "from b, later");
  EXPECT_GT(resolved.Version, seenByA.Version + 1);
}

TEST_F(PlayGamesTest, SlotNamesThatCouldLeaveTheCloudFolderAreRefused) {
  std::filesystem::create_directories(cloudDir_);
  Device d(cloudDir_);
  // A slash, an empty name, a leading dot and a space are each refused. A dot inside a name is
  // allowed, as in the name opened after the loop.
  for (const char* name : {"../GameName", "a/b", "", ".hidden", "name with space"}) {
    d.Open(name);
    EXPECT_EQ(d.status, SavedGameRequestStatus::BadInputError) << name;
  }
  d.Open("Game_Name-2.v1");
  EXPECT_EQ(d.status, SavedGameRequestStatus::Success);
}

}  // namespace
