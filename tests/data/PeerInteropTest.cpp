// Interop with the .NET binary formatter itself, run under Mono by the peer program.
#include "data/GameDataFile.h"
#include "data/GameDataNrbfReader.h"
#include "data/GameDataNrbfWriter.h"

#include "NrbfBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using savetest::ProcessResult;
using savetest::ReadBytes;
// Inside a TEST body the bare name Run would find testing::Test's own private member first, so the
// helper is called here under another name.
ProcessResult RunProgram(const std::vector<std::string>& argv) { return savetest::Run(argv); }
using savetest::ScratchDir;

// Takes off line ends only: "{}\r\n" becomes "{}", while a space or tab at the end stays and would
// show up in the comparison.
std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Mixes UTF-8 sequences of two, three and four bytes. The last letter is an "e" followed by a
// separate combining accent, so a side that normalises text would change it and fail the
// comparison.
const std::string kNonAscii =
    "h\xC3\xA9llo w\xC3\xB6rld \xE2\x98\x83 \xF0\x9F\x98\x80 \xE4\xB8\xAD\xE6\x96\x87 e\xCC\x81";

struct Case {
  std::string name;
  GameData data;
  // Handed to the writer as listCapacity; left empty, the choice of capacity stays with the
  // writer.
  std::optional<std::int32_t> capacity;
};

// Writes each record with our writer and has the formatter read it back.
void ExpectPeerReadsOurFiles(const std::vector<Case>& cases) {
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / (c.name + ".dat");
    GameDataNrbfWriter::Options options;
    options.listCapacity = c.capacity;
    const auto written = GameDataFile::Write(path, c.data, options);
    // An ASSERT here leaves only this helper: the remaining cases are not run, but the calling
    // test goes on after the call.
    ASSERT_TRUE(written) << written.error();
    const auto peer = RunProgram(savetest::PeerCommand({"read", path}));
    ASSERT_EQ(peer.exitCode, 0) << peer.err;
    // The peer must print exactly the text ToJson gives, so this compares values, key order and
    // escaping at once.
    EXPECT_EQ(Trim(peer.out), c.data.ToJson());
  }
}

TEST(PeerInterop, PeerReadsOurTexts) {
  // The macro skips or fails by returning from the function it is expanded in, so it has to stand
  // in the test body itself, ahead of any use of the peer.
  REQUIRE_PEER();
  GameData absent;
  GameData set;
  set.NoadsPurchased = set.isPromoCodeApplied = set.isRated = set.IsSubscription50Purchased = true;
  set.SubScriptionExpiryDate = "{\"value\":134436150000000000}";
  set.GoldSubScriptionExpiryDate = kNonAscii;
  // Quotes, backslashes and control characters also have to be escaped alike in both JSON forms.
  set.DiamondSubScriptionExpiryDate = "quote \" backslash \\ line\nfeed tab\t one\x01";
  set.PlatinumSubScriptionExpiryDate = "";
  // The format stores a text's length in seven-bit groups, one per byte. These four texts sit on
  // both sides of two limits: 127 takes one length byte, 128 and 16383 take two, 16384 takes
  // three.
  set.lastBenfitGivenDate = std::string(127, 'a');
  set.GoldlastBenfitGivenDate = std::string(128, 'b');
  set.DiamondlastBenfitGivenDate = std::string(16383, 'c');
  set.PlatinumlastBenfitGivenDate = std::string(16384, 'd');
  // Written as a subtraction because 2147483648 does not fit an int, so the smallest value cannot
  // be spelled as one negated int literal.
  set.SubscriptionType = -2147483647 - 1;
  set.miniMoregamesVersion = 2147483647;
  GameData huge;
  huge.SubScriptionExpiryDate = std::string(2'097'152, 'e');  // a four-byte length
  // The stored length counts UTF-8 bytes, not characters: 700,000 plus the 33 bytes of kNonAscii.
  huge.lastBenfitGivenDate = std::string(700'000, 'x') + kNonAscii;
  ExpectPeerReadsOurFiles({{"absent", absent, {}}, {"set", set, {}}, {"huge", huge, {}}});
}

TEST(PeerInterop, PeerReadsOurLists) {
  REQUIRE_PEER();
  GameData empty;
  // An empty list is a value of its own, distinct from the unset list of a default record.
  empty.miniMoregames = std::vector<std::string>{};
  GameData games;
  games.miniMoregames = std::vector<std::string>{"com.vantor.racer", "", kNonAscii, std::string(300, 'p')};
  GameData many;
  for (int i = 0; i < 40; ++i) many.miniMoregames.emplace().push_back("game." + std::to_string(i));
  // The four games leave capacity minus four unused slots: 5 leaves one, 100 leaves 96, which a
  // one-byte count of nulls can hold, and 5000 leaves 4996, which needs a wider count.
  ExpectPeerReadsOurFiles({{"empty", empty, {}},
                           {"default-capacity", games, {}},
                           {"one-spare", games, 5},
                           {"spare-256", games, 100},
                           {"spare-many", games, 5000},
                           {"many", many, {}}});
}

TEST(PeerInterop, PeerReadsTheListOnlyTheFileCarries) {
  REQUIRE_PEER();
  ScratchDir dir;
  savetest::WriteText(dir / "in.json",
                      R"({"miniMoregames":["a","b"],"PurchasedNonConsumableProducts":["x","a"],"isRated":true})");
  // Checked before the file is read, because ReadBytes returns an empty vector for a missing file
  // and the failure would then look like a reader error.
  ASSERT_EQ(RunProgram(savetest::PeerCommand({"write", dir / "in.json", dir / "peer.dat"})).exitCode, 0);
  // The formatter writes the second list as a record that reuses the first one's layout.
  const auto ours = GameDataNrbfReader::Read(ReadBytes(dir / "peer.dat"));
  ASSERT_TRUE(ours.record) << ours.message;
  EXPECT_EQ(ours.record->GetPurchasedNonConsumableProducts(), (std::vector<std::string>{"x", "a"}));
  EXPECT_EQ(ours.record->miniMoregames, (std::vector<std::string>{"a", "b"}));

  // Sends the record that came from the peer back through our writer, so the second list has to
  // survive both directions.
  ASSERT_TRUE(GameDataFile::Write(dir / "ours.dat", *ours.record));
  const auto peer = RunProgram(savetest::PeerCommand({"read", dir / "ours.dat"}));
  ASSERT_EQ(peer.exitCode, 0) << peer.err;
  EXPECT_EQ(Trim(peer.out), ours.record->ToJson());
  // The peer reports this list on its error output, so text is expected there even though the run
  // succeeded.
  EXPECT_NE(peer.err.find("PurchasedNonConsumableProducts: [\"x\",\"a\"]"), std::string::npos) << peer.err;
}

// The formatter writes each JSON input; we read its file to the JSON form of that input.
TEST(PeerInterop, WeReadWhatThePeerWrites) {
  REQUIRE_PEER();
  const std::string nonAscii = kNonAscii;
  // The long texts need length prefixes of two, three and four bytes: 128, 16384 and 2,100,000,
  // the last being above the three-byte limit of 2,097,151.
  const struct {
    const char* name;
    std::string json;
    std::optional<int> capacity;
  } cases[] = {
      {"texts",
       "{\"SubScriptionExpiryDate\":\"" + nonAscii + "\",\"GoldSubScriptionExpiryDate\":\"" + std::string(128, 'g') +
           "\",\"DiamondSubScriptionExpiryDate\":\"" + std::string(16384, 'h') +
           "\",\"PlatinumSubScriptionExpiryDate\":\"" + std::string(2'100'000, 'i') + "\",\"isRated\":true}",
       {}},
      {"shared",
       R"({"SubScriptionExpiryDate":"same","lastBenfitGivenDate":"same","miniMoregames":["same","other","other"]})",
       10},
      {"spare-many", R"({"miniMoregames":["a","b","c"],"miniMoregamesVersion":3})", 2000},
      {"empty-list", R"({"miniMoregames":[],"lastBenfitGivenDate":""})", {}},
      {"nothing", "{}", {}},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = dir / (std::string(c.name) + ".json");
    const std::string out = dir / (std::string(c.name) + ".dat");
    savetest::WriteText(in, c.json);
    std::vector<std::string> args{"write", in, out};
    // The capacity is an optional last argument, left out when the case does not set one.
    if (c.capacity) args.push_back(std::to_string(*c.capacity));
    const auto peer = RunProgram(savetest::PeerCommand(args));
    ASSERT_EQ(peer.exitCode, 0) << peer.err;
    const auto ours = GameDataNrbfReader::Read(ReadBytes(out));
    ASSERT_TRUE(ours.record) << ours.message;
    // The input goes through FromJson and ToJson first, so both sides have the same key order and
    // the same form for members the input leaves out.
    EXPECT_EQ(ours.record->ToJson(), GameData::FromJson(c.json)->ToJson());
  }
}

// Where the layout leaves a choice open, we decide as the formatter does.
TEST(PeerInterop, CraftedFilesAreAcceptedOrRefusedAsByTheFormatter) {
  REQUIRE_PEER();
  using namespace nrbf;
  const auto with = [](std::vector<Member> members, const Bytes& after = Bytes()) { return File(members, after); };
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  {
    auto m = GameDataMembers();
    // A value other than the default, so that if the file is accepted the JSON comparison shows
    // the member was really read.
    Named(m, "NoadsPurchased").value = Bool(true);
    m.pop_back();
    files.emplace_back("missing-member", with(m));
  }
  {
    auto m = GameDataMembers();
    // Put in the middle, not at the end: a reader that matched members by position would misplace
    // the ones after it.
    m.insert(m.begin() + 2, {"addedCounter", Primitive, PrimitiveInfo(9), Bytes().i32(1).i32(2)});
    m.push_back({"addedNote", String, Bytes(), Str(9, "n")});
    files.emplace_back("extra-members", with(m));
  }
  {
    auto m = GameDataMembers();
    // A Boolean byte that is neither 0 nor 1; if the file is accepted, both sides must turn it
    // into the same value.
    Named(m, "isRated").value = Bytes().u8(2);
    Named(m, "SubscriptionType").value = Int(3);
    std::reverse(m.begin(), m.end());
    files.emplace_back("reversed", with(m));
  }
  {
    auto m = GameDataMembers();
    // Object 20 is defined only later, inside the list's array, so the reference cannot be
    // resolved when it is met.
    Named(m, "SubScriptionExpiryDate").value = Ref(20);
    Named(m, "miniMoregames").value = Ref(4);
    files.emplace_back(
        "forward-reference-and-nulls-in-use",
        with(m, ListRecord(4, 5, 4) + Array(5, 6, Str(20, "late") + Nulls256(2) + Ref(20) + NullsMany(2))));
  }
  {
    auto m = GameDataMembers();
    Named(m, "miniMoregames").value = Ref(4);
    // Two arrays claim id 5, the one the list refers to.
    files.emplace_back("duplicate-id", with(m, ListRecord(4, 5, 0) + Array(5, 0, Bytes()) + Array(5, 0, Bytes())));
  }
  {
    auto m = GameDataMembers();
    // The byte FF does not occur in valid UTF-8.
    Named(m, "SubScriptionExpiryDate").value = Str(3, "bad \xFF byte");
    files.emplace_back("invalid-utf8", with(m));
  }
  {
    auto m = GameDataMembers();
    Named(m, "SubScriptionExpiryDate").value = Ref(3);
    files.emplace_back("dangling-reference", with(m));
  }
  {
    auto bytes = with(GameDataMembers());
    bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});
    files.emplace_back("trailing-bytes", bytes);
  }
  ScratchDir dir;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    savetest::WriteBytes(dir / name, bytes);
    const auto peer = RunProgram(savetest::PeerCommand({"read", dir / name}));
    const auto ours = GameDataNrbfReader::Read(bytes);
    // The table holds no expected verdicts: the formatter's exit code decides, and our reader has
    // to accept or refuse the same bytes.
    ASSERT_EQ(ours.record.has_value(), peer.exitCode == 0) << ours.message << " / " << peer.err;
    if (ours.record) {
      EXPECT_EQ(ours.record->ToJson(), Trim(peer.out));
    }
  }
}

// The peer's own answers, which the tests above rely on: a record of another class is told
// apart from a broken file, by the formatter and by us alike.
TEST(PeerInterop, ForeignAndBrokenFilesAreToldApart) {
  REQUIRE_PEER();
  ScratchDir dir;
  ASSERT_EQ(RunProgram(savetest::PeerCommand({"foreign", dir / "foreign.dat"})).exitCode, 0);
  auto cut = ReadBytes(savetest::VectorsDir() / "typical.dat");
  // Half of a valid file starts correctly and then ends early, which must be told as Truncated and
  // not as a foreign class.
  cut.resize(cut.size() / 2);
  savetest::WriteBytes(dir / "cut.dat", cut);
  const struct {
    std::string path;
    // The peer exits with 3 for a record of another class and 1 for a broken file; the tests above
    // take 0 as a successful read.
    int peerExit;
    GameDataFile::ReadStatus ours;
  } cases[] = {
      {dir / "foreign.dat", 3, GameDataFile::ReadStatus::ForeignClass},
      {(savetest::VectorsDir() / "foreign.dat").string(), 3, GameDataFile::ReadStatus::ForeignClass},
      {dir / "cut.dat", 1, GameDataFile::ReadStatus::Truncated},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto peer = RunProgram(savetest::PeerCommand({"read", c.path}));
    EXPECT_EQ(peer.exitCode, c.peerExit) << peer.err;
    EXPECT_TRUE(peer.out.empty()) << peer.out;
    EXPECT_EQ(GameDataFile::Read(c.path).status, c.ours);
  }
}

}  // namespace
