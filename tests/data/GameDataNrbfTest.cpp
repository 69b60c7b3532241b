/*
 * Checks that GameData records survive the trip between memory and MS-NRBF bytes, and that bytes
 * which are no such record are refused with the right kind of failure. Reference files from the
 * real formatter anchor both directions: the reader's result is compared with a JSON form next to
 * each file, and the writer's output with the file itself. Layouts the writer does not emit are
 * assembled with the nrbf builder and passed to the reader alone. The hostile cases rest on a
 * split between bytes that run out, bytes that contradict the format, and a well-formed file whose
 * root is something else.
 */
#include "data/GameDataNrbfReader.h"
#include "data/GameDataNrbfWriter.h"

#include "NrbfBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using Failure = GameDataNrbfReader::Failure;
using namespace nrbf;
using savetest::ReadBytes;
using savetest::ReadText;
using savetest::VectorsDir;

// Strips line ends only, so trailing spaces would still count as a difference. It lets a JSON file
// that ends in a newline equal ToJson(), which is compared without one.
std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

GameDataNrbfReader::Result Read(const std::vector<std::uint8_t>& bytes) { return GameDataNrbfReader::Read(bytes); }

// Holds the three states a text member can have: filled, empty but present (lastBenfitGivenDate),
// and absent (the members not set here). The list has an empty entry in the middle and the version
// is negative, so a round trip that confuses "" with null or loses a sign shows up.
GameData Typical() {
  GameData d;
  d.NoadsPurchased = true;
  d.isRated = true;
  d.IsSubscription50Purchased = true;
  d.SubScriptionExpiryDate = "{\"value\":134436150000000000}";
  d.lastBenfitGivenDate = "";
  d.GoldlastBenfitGivenDate = "gold";
  d.SubscriptionType = 3;
  d.miniMoregames = std::vector<std::string>{"com.vantor.racer", "", "tower"};
  d.miniMoregamesVersion = -7;
  return d;
}

TEST(GameDataNrbfVectors, EveryFormatterFileReadsToItsJsonForm) {
  // Counts the files really compared. A directory without .dat files would otherwise run the loop
  // zero times and pass.
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VectorsDir())) {
    const auto& path = entry.path();
    // The foreign file has no GameData record and so no JSON form to compare with; the next test
    // covers it.
    if (path.extension() != ".dat" || path.stem() == "foreign") continue;
    SCOPED_TRACE(path.filename().string());
    const auto result = GameDataNrbfReader::Read(ReadBytes(path));
    ASSERT_TRUE(result.record) << result.message;
    // replace_extension changes the path it is called on, so it works on a copy; the trace and the
    // directory entry keep the .dat name.
    auto expected = path;
    EXPECT_EQ(result.record->ToJson(), Trim(ReadText(expected.replace_extension(".json"))));
    ++checked;
  }
  EXPECT_GE(checked, 5) << "the reference files are missing from " << VectorsDir();
}

TEST(GameDataNrbfVectors, FileOfAnotherClassIsForeign) {
  const auto result = GameDataNrbfReader::Read(ReadBytes(VectorsDir() / "foreign.dat"));
  EXPECT_FALSE(result.record);
  EXPECT_EQ(result.failure, Failure::ForeignClass);
  // The message has to name the class that was found, so that a user can tell which file was
  // picked by mistake.
  EXPECT_NE(result.message.find("SomethingElse"), std::string::npos) << result.message;
}

// Our writer emits the formatter's records byte for byte once given the library name the
// formatter's program used and the same list capacity.
TEST(GameDataNrbfVectors, WriterMatchesTheFormatterByteForByte) {
  // The capacity has to be supplied from outside, because a decoded record keeps the list's
  // entries but not how many slots its array had. Only the file with spare slots needs a number;
  // the others use the writer's default.
  const struct {
    const char* name;
    std::optional<std::int32_t> capacity;
  } cases[] = {{"fresh", {}}, {"no-benefit-date", {}}, {"typical", {}}, {"spare-capacity", 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto original = ReadBytes(VectorsDir() / (std::string(c.name) + ".dat"));
    const auto decoded = Read(original);
    ASSERT_TRUE(decoded.record) << decoded.message;
    GameDataNrbfWriter::Options options;
    // The library name is part of the file's bytes but not of the record, so decoding loses it and
    // the comparison below would fail without this line.
    options.libraryName = "GameDataPeer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    options.listCapacity = c.capacity;
    const auto written = GameDataNrbfWriter::Write(*decoded.record, options);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, original);
  }
}

TEST(GameDataNrbfRoundTrip, WrittenRecordsReadBackUnchanged) {
  // The first record is a default one, with nothing set.
  std::vector<GameData> records(1);
  records.push_back(Typical());
  GameData texts;
  // Contains UTF-8 sequences of two, three and four bytes, then a quote, a backslash and control
  // characters, which have to pass through unescaped in this format.
  texts.SubScriptionExpiryDate = "h\xC3\xA9llo \xE2\x98\x83 \xF0\x9F\x98\x80 \"q\" \\ \n\t";
  // The lengths sit on both sides of each point where the length prefix grows by a byte, seven
  // bits at a time: 127 is 7F but 128 is 80 01; 16383 is FF 7F but 16384 is 80 80 01.
  texts.PlatinumlastBenfitGivenDate = std::string(127, 'a');
  texts.DiamondlastBenfitGivenDate = std::string(128, 'b');
  texts.GoldSubScriptionExpiryDate = std::string(16383, 'c');
  texts.DiamondSubScriptionExpiryDate = std::string(16384, 'd');
  texts.PlatinumSubScriptionExpiryDate = std::string(2'097'152, 'e');  // a four-byte length
  // A list that is present but empty, which must not come back as an absent one.
  texts.miniMoregames = std::vector<std::string>{};
  records.push_back(texts);
  GameData many;
  for (int i = 0; i < 300; ++i) many.miniMoregames.emplace().push_back("pkg." + std::to_string(i));
  records.push_back(many);

  // A capacity is a wish, not a limit: Typical() has three entries, and with capacity 2 all three
  // must still be written and read back. The larger values add spare slots, which must not turn
  // into entries.
  for (std::optional<std::int32_t> capacity :
       {std::optional<std::int32_t>{}, std::optional<std::int32_t>{2}, std::optional<std::int32_t>{5},
        std::optional<std::int32_t>{300}, std::optional<std::int32_t>{1000}}) {
    for (std::size_t i = 0; i < records.size(); ++i) {
      // A capacity of -1 in the trace means that none was given.
      SCOPED_TRACE("record " + std::to_string(i) + " capacity " + std::to_string(capacity.value_or(-1)));
      GameDataNrbfWriter::Options options;
      options.listCapacity = capacity;
      const auto bytes = GameDataNrbfWriter::Write(records[i], options);
      ASSERT_TRUE(bytes);
      const auto back = Read(*bytes);
      ASSERT_TRUE(back.record) << back.message;
      EXPECT_EQ(*back.record, records[i]);
    }
  }
}

TEST(GameDataNrbfRoundTrip, SpareSlotsUseTheFormattersNullRecords) {
  GameData d;
  d.miniMoregames = std::vector<std::string>{"a"};
  // Returns the last count bytes of the written file. Each expected tail starts with the list's
  // only text, 'a', so a stray byte between the text and the null records would be noticed.
  const auto ending = [&](std::int32_t capacity, std::size_t count) {
    GameDataNrbfWriter::Options options;
    options.listCapacity = capacity;
    const auto bytes = *GameDataNrbfWriter::Write(d, options);
    return std::vector<std::uint8_t>(bytes.end() - static_cast<long>(count), bytes.end());
  };
  // After the last text come the spare slots, then MessageEnd.
  EXPECT_EQ(ending(1, 2), (std::vector<std::uint8_t>{'a', 0x0B}));
  // Two slots less one text leave one spare, written as a single null record without a count.
  EXPECT_EQ(ending(2, 3), (std::vector<std::uint8_t>{'a', 0x0A, 0x0B}));
  // 256 - 1 = 255 spare slots, the largest run whose count still fits in one byte (FF).
  EXPECT_EQ(ending(256, 4), (std::vector<std::uint8_t>{'a', 0x0D, 0xFF, 0x0B}));
  // 258 - 1 = 257 spare slots no longer fit in one byte, so the record with a four-byte count is
  // used: 257 is 0x101, stored low byte first as 01 01 00 00.
  EXPECT_EQ(ending(258, 7), (std::vector<std::uint8_t>{'a', 0x0E, 0x01, 0x01, 0x00, 0x00, 0x0B}));
}

// The formatter's usual layout is recognised whole; the same file with its layout spelled
// differently goes through the general path and must give the same record.
TEST(GameDataNrbfForms, UsualAndUnusualLayoutsGiveTheSameRecord) {
  for (const char* name : {"typical", "shared-strings", "spare-capacity"}) {
    SCOPED_TRACE(name);
    const auto usual = ReadBytes(VectorsDir() / (std::string(name) + ".dat"));
    std::string text(usual.begin(), usual.end());
    // The replacement has the same length, so the length prefixes in front of the names stay
    // right. It also no longer contains the searched word, which is what ends the loop.
    for (std::size_t at; (at = text.find("mscorlib")) != std::string::npos;) text.replace(at, 8, "mscorlic");
    const auto a = Read(usual);
    const auto b = Read(std::vector<std::uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(a.record && b.record) << a.message << b.message;
    EXPECT_EQ(*a.record, *b.record);
  }
}

// Forms a reader must accept although our writer does not produce them.
TEST(GameDataNrbfForms, MembersInAnyOrderWithMembersOfLaterBuilds) {
  auto members = GameDataMembers();
  Named(members, "isRated").value = Bool(true);
  Named(members, "SubscriptionType").value = Int(2);
  Named(members, "miniMoregamesVersion").value = Int(9);
  Named(members, "lastBenfitGivenDate").value = Str(3, "{\"value\":5}");
  // A Member carries its name, type and value together, so reversing the list gives another valid
  // layout and not mismatched values.
  std::reverse(members.begin(), members.end());
  // After the reversal this lands directly before SubscriptionType. The reader has to step over
  // exactly eight bytes of a member it does not know; any other width would spoil the 2 expected
  // for SubscriptionType.
  members.insert(members.begin() + 3, {"addedCounter", Primitive, PrimitiveInfo(9), Bytes().i32(1).i32(2)});
  members.push_back({"addedNote", String, Bytes(), Str(4, "later build")});
  // One character, stored as its UTF-8 bytes: the width of this primitive depends on its first
  // byte, here three bytes in all. The next one is a length-prefixed text, so neither can be
  // skipped by a fixed size.
  members.push_back({"addedLetter", Primitive, PrimitiveInfo(3), Bytes().u8(0xE2).u8(0x98).u8(0x83)});
  members.push_back({"addedPrice", Primitive, PrimitiveInfo(5), Bytes().lps("12.50")});
  const auto result = Read(File(members));
  ASSERT_TRUE(result.record) << result.message;
  EXPECT_TRUE(result.record->isRated);
  EXPECT_EQ(result.record->SubscriptionType, 2);
  EXPECT_EQ(result.record->miniMoregamesVersion, 9);
  EXPECT_EQ(result.record->lastBenfitGivenDate, "{\"value\":5}");
  EXPECT_FALSE(result.record->SubScriptionExpiryDate);
}

TEST(GameDataNrbfForms, MembersMissingFromOlderBuildsKeepNewRecordValues) {
  std::vector<Member> members;
  // One member is changed from its default before the copy, which shows that the remaining members
  // are still read when others are left out.
  for (auto& m : GameDataMembers()) {
    if (m.name == "NoadsPurchased") m.value = Bool(true);
    if (m.name != "miniMoregames" && m.name != "miniMoregamesVersion" && m.name != "lastBenfitGivenDate")
      members.push_back(m);
  }
  const auto result = Read(File(members));
  ASSERT_TRUE(result.record) << result.message;
  // Starting from a default GameData states the rule: a member the file does not mention keeps the
  // value a new record has.
  GameData expected;
  expected.NoadsPurchased = true;
  EXPECT_EQ(*result.record, expected);
}

TEST(GameDataNrbfForms, ListsUnderAnyClassAndLibraryNameAndSharedLayouts) {
  auto members = GameDataMembers();
  const std::string otherList = "System.Collections.Generic.List`1[[System.String, System.Private.CoreLib]]";
  // The type information names library 3 although its record only comes after the GameData record,
  // so the reader cannot insist on knowing the library at this point. The class declared here also
  // differs from the name in the list's own record below.
  Named(members, "miniMoregames") = {"miniMoregames", Class, Bytes().lps(otherList).i32(3), Ref(4)};
  Named(members, "PurchasedNonConsumableProducts").value = Ref(5);
  // Object 4 spells out its layout and object 5 borrows it by id, giving only values. Array 6 has
  // four slots for a list of size 2: two texts and a run of two nulls, which are spare and must
  // not appear as entries.
  const Bytes after = Library(3, "System.Private.CoreLib, Version=8.0.0.0") +
                      ClassRecord(5, 4, "AnyNameAtAll", ListMembers(6, 2, 2), 3) + ListWithId(5, 4, 7, 1) +
                      Array(6, 4, Str(8, "one") + Str(9, "two") + Nulls256(2)) + Array(7, 1, Str(10, "bought"));
  const auto result = Read(File(members, after));
  ASSERT_TRUE(result.record) << result.message;
  EXPECT_EQ(result.record->miniMoregames, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(result.record->GetPurchasedNonConsumableProducts(), (std::vector<std::string>{"bought"}));
  // The JSON form never carries the private list.
  EXPECT_EQ(result.record->ToJson().find("PurchasedNonConsumableProducts"), std::string::npos);
}

TEST(GameDataNrbfForms, TextsAsReferencesAndEveryNullForm) {
  auto members = GameDataMembers();
  Named(members, "SubScriptionExpiryDate").value = Str(3, "shared");
  Named(members, "GoldSubScriptionExpiryDate").value = Ref(3);
  // A reference may point forward, so it can only be resolved once the later records have been
  // read. Id 20 is first defined as an item of the array below.
  Named(members, "DiamondSubScriptionExpiryDate").value = Ref(20);  // defined later, in the array
  Named(members, "miniMoregames").value = Ref(4);
  // Fills the 300 slots exactly: 1 text + 2 nulls + 1 reference + 1 null + 1 text = 6, and 294
  // more nulls. The list's size is 6, so the first three nulls are entries and the last run is
  // spare room.
  const Bytes items = Str(6, "a") + Nulls256(2) + Ref(3) + Null() + Str(20, "late") + NullsMany(294);
  const auto result = Read(File(members, ListRecord(4, 5, 6) + Array(5, 300, items)));
  ASSERT_TRUE(result.record) << result.message;
  EXPECT_EQ(result.record->GoldSubScriptionExpiryDate, "shared");
  EXPECT_EQ(result.record->DiamondSubScriptionExpiryDate, "late");
  // Slots without text inside the used part read as "", as the JSON form shows them.
  EXPECT_EQ(result.record->miniMoregames, (std::vector<std::string>{"a", "", "", "shared", "", "late"}));
}

TEST(GameDataNrbfForms, BytesAfterTheEndRecordAreIgnoredLikeTheFormatterDoes) {
  auto bytes = File(GameDataMembers());
  bytes.insert(bytes.end(), {'j', 'u', 'n', 'k'});
  EXPECT_TRUE(Read(bytes).record);
}

// One refused input: the name goes into the test trace, and failure is the kind the reader must
// report for it.
struct BadFile {
  const char* name;
  std::vector<std::uint8_t> bytes;
  Failure failure;
};

// Builds the refused inputs. Where possible a case departs from a readable file in one point, so
// that the expected failure can be traced to that point. Large counts are declared without the
// data to match, which keeps the inputs small.
std::vector<BadFile> BadFiles() {
  std::vector<BadFile> cases;
  // Gives one member another value and appends further records after GameData; the other members
  // keep their defaults.
  const auto with = [](const char* member, Bytes value, const Bytes& after = Bytes()) {
    auto members = GameDataMembers();
    Named(members, member).value = std::move(value);
    return File(members, after);
  };
  // Points miniMoregames at object 4, so the records passed in are expected to define id 4 as the
  // list.
  const auto withList = [&](const Bytes& after) { return with("miniMoregames", Ref(4), after); };
  const auto gameData = GameDataRecord(GameDataMembers());

  cases.push_back({"empty file", {}, Failure::Truncated});
  cases.push_back({"a JSON text", {'{', '"', 'a', '"', ':', '1', '}'}, Failure::Corrupt});
  cases.push_back(
      {"format version 2", (Header(1, 2) + Library(2, kLibrary) + gameData + End()).data, Failure::Corrupt});
  // The record itself is complete, but without the end record the reader cannot know that nothing
  // is missing.
  cases.push_back({"no end record", (Header() + Library(2, kLibrary) + gameData).data, Failure::Truncated});
  cases.push_back({"a method call record", (Header() + Library(2, kLibrary) + Bytes().u8(21) + gameData + End()).data,
                   Failure::Corrupt});
  cases.push_back({"a typed primitive record",
                   (Header() + Library(2, kLibrary) + Bytes().u8(8).u8(8).i32(1) + gameData + End()).data,
                   Failure::Corrupt});
  cases.push_back(
      {"a second header", (Header() + Library(2, kLibrary) + Header() + gameData + End()).data, Failure::Corrupt});
  cases.push_back({"a top-level string", (Header() + Library(2, kLibrary) + Str(9, "x") + gameData + End()).data,
                   Failure::Corrupt});
  // Texts and lists share one set of ids: the text has taken id 3, so the list may not use it
  // again.
  cases.push_back({"two objects with one id",
                   with("SubScriptionExpiryDate", Str(3, "a"), ListRecord(3, 5, 0) + Array(5, 0, Bytes())),
                   Failure::Corrupt});
  cases.push_back({"an object with id 0", with("SubScriptionExpiryDate", Str(0, "a")), Failure::Corrupt});
  cases.push_back({"a dangling text reference", with("SubScriptionExpiryDate", Ref(99)), Failure::Corrupt});
  cases.push_back({"a dangling list reference", with("miniMoregames", Ref(99)), Failure::Corrupt});
  cases.push_back({"a list reference to id 0", with("miniMoregames", Ref(0)), Failure::Corrupt});
  cases.push_back({"a text where a list belongs", with("miniMoregames", Str(4, "x")), Failure::Corrupt});
  // Id 3 exists, unlike in the dangling cases, but it is a text. Finding the id is not enough; the
  // kind of object has to fit the member as well.
  cases.push_back({"a list member naming a text",
                   [] {
                     auto members = GameDataMembers();
                     Named(members, "SubScriptionExpiryDate").value = Str(3, "x");
                     Named(members, "miniMoregames").value = Ref(3);
                     return File(members);
                   }(),
                   Failure::Corrupt});
  cases.push_back({"a text referring to a list",
                   with("SubScriptionExpiryDate", Ref(4), ListRecord(4, 5, 0) + Array(5, 0, Bytes())),
                   Failure::Corrupt});
  // The list's _items names id 4, which is the list itself, so the reference resolves but not to
  // an array.
  cases.push_back({"list items that are a list", withList(ListRecord(4, 4, 0)), Failure::Corrupt});
  cases.push_back({"list items missing",
                   withList(ClassRecord(4, 4, kListClass,
                                        {{"_items", StringArray, Bytes(), Null()},
                                         {"_size", Primitive, PrimitiveInfo(8), Int(0)},
                                         {"_version", Primitive, PrimitiveInfo(8), Int(0)}})),
                   Failure::Corrupt});
  cases.push_back({"list size beyond its array", withList(ListRecord(4, 5, 3) + Array(5, 2, Str(6, "a") + Str(7, "b"))),
                   Failure::Corrupt});
  cases.push_back({"negative list size", withList(ListRecord(4, 5, -1) + Array(5, 0, Bytes())), Failure::Corrupt});
  // A five-byte null run fills all 2,147,483,647 slots, and the list claims to use them. Empty
  // slots in use read as "", so the size has to be refused before a list of that many texts is
  // built.
  cases.push_back({"two billion empty slots in use",
                   withList(ListRecord(4, 5, 0x7FFFFFFF) + Array(5, 0x7FFFFFFF, NullsMany(0x7FFFFFFF))),
                   Failure::Corrupt});
  cases.push_back(
      {"a null run past its array", withList(ListRecord(4, 5, 0) + Array(5, 3, NullsMany(5))), Failure::Corrupt});
  // The second run fills all three slots by itself, so the count of zero is the only thing wrong.
  cases.push_back(
      {"an empty null run", withList(ListRecord(4, 5, 0) + Array(5, 3, Nulls256(0) + NullsMany(3))), Failure::Corrupt});
  cases.push_back({"a negative array length", withList(ListRecord(4, 5, 0) + Array(5, -1, Bytes())), Failure::Corrupt});
  cases.push_back(
      {"a class inside an array", withList(ListRecord(4, 5, 0) + Array(5, 1, ListRecord(6, 5, 0))), Failure::Corrupt});
  // The length alone must not decide how much memory is taken, since no slot follows. The end
  // record stands where the first slot belongs, which makes the file corrupt and not truncated.
  cases.push_back({"a two billion slot array closed by the end record",
                   withList(ListRecord(4, 5, 0) + Array(5, 0x7FFFFFFF, Bytes())), Failure::Corrupt});
  // Same length, but here the bytes stop after one valid slot, so the file counts as cut short.
  cases.push_back({"a two billion slot array cut short",
                   (Header() + Library(2, kLibrary) + Array(5, 0x7FFFFFFF, Str(6, "a"))).data, Failure::Truncated});
  // Five bytes of seven bits each already hold more than any 32-bit length, so a fifth byte that
  // still announces another one is refused.
  cases.push_back(
      {"a six-byte text length",
       with("SubScriptionExpiryDate", Bytes().u8(6).i32(3).rawPrefixed({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, "x")),
       Failure::Corrupt});
  // The first four bytes give 28 set bits and the fifth adds 8 << 28, which makes 0x8FFFFFFF, more
  // than a signed 32-bit length can hold.
  cases.push_back(
      {"a text length over 31 bits",
       with("SubScriptionExpiryDate", Bytes().u8(6).i32(3).rawPrefixed({0xFF, 0xFF, 0xFF, 0xFF, 0x08}, "x")),
       Failure::Corrupt});
  // With 7 in the fifth byte the length is 0x7FFFFFFF, the largest one allowed. The prefix is
  // therefore valid and only the text's bytes are lacking.
  cases.push_back(
      {"a text longer than the file",
       with("SubScriptionExpiryDate", Bytes().u8(6).i32(3).rawPrefixed({0xFF, 0xFF, 0xFF, 0xFF, 0x07}, "x")),
       Failure::Truncated});
  // As with arrays, the count must not be used to reserve memory: the file ends before the first
  // member name.
  cases.push_back({"two billion members",
                   (Header() + Library(2, kLibrary) + Bytes().u8(5).i32(1).lps("GameData").i32(0x7FFFFFFF)).data,
                   Failure::Truncated});
  // The file ends here too, but a negative count is wrong whatever might follow, so it is corrupt
  // and not truncated.
  cases.push_back({"a negative member count",
                   (Header() + Library(2, kLibrary) + Bytes().u8(5).i32(1).lps("GameData").i32(-1)).data,
                   Failure::Corrupt});
  cases.push_back({"an unknown binary type",
                   [] {
                     auto members = GameDataMembers();
                     members[0].type = 9;
                     return File(members);
                   }(),
                   Failure::Corrupt});
  // The copy agrees with the first one in type and value; the repeated name alone is enough to
  // refuse the file.
  cases.push_back({"a member twice",
                   [] {
                     auto members = GameDataMembers();
                     members.push_back(members[0]);
                     return File(members);
                   }(),
                   Failure::Corrupt});
  // Unknown members may have other primitive types, but a known member must have its own: 1 stored
  // as a four-byte number is not taken for true.
  cases.push_back({"a flag stored as a number",
                   [] {
                     auto members = GameDataMembers();
                     members[0] = {"NoadsPurchased", Primitive, PrimitiveInfo(8), Int(1)};
                     return File(members);
                   }(),
                   Failure::Corrupt});
  // Unknown primitives and texts are skipped, as the forms tests show. A member declared as a
  // general object is refused, even when its value is null.
  cases.push_back({"a later member holding an object",
                   [] {
                     auto members = GameDataMembers();
                     members.push_back({"addedObject", Object, Bytes(), Null()});
                     return File(members);
                   }(),
                   Failure::Corrupt});
  cases.push_back({"the root is another class",
                   (Header() + Library(2, kLibrary) +
                    ClassRecord(5, 1, "PlayerProfile", {{"isRated", Primitive, PrimitiveInfo(1), Bool(true)}}) + End())
                       .data,
                   Failure::ForeignClass});
  // The header names object 4, a list that needs no library record. The file is well formed, so
  // the failure is about the class and not about damage.
  cases.push_back({"the root is a list", (Header(4) + ListRecord(4, 5, 0) + Array(5, 0, Bytes()) + End()).data,
                   Failure::ForeignClass});
  // No object has id 7, so there is no other class to report and the file is corrupt, even though
  // it contains a GameData record.
  cases.push_back(
      {"GameData is not the root", (Header(7) + Library(2, kLibrary) + gameData + End()).data, Failure::Corrupt});
  cases.push_back({"two GameData objects",
                   (Header() + Library(2, kLibrary) + gameData + GameDataRecord(GameDataMembers(), 1) + End()).data,
                   Failure::Corrupt});
  // The GameData record refers to library 2, but only library 3 is declared.
  cases.push_back(
      {"an undeclared library", (Header() + Library(3, kLibrary) + gameData + End()).data, Failure::Corrupt});
  cases.push_back({"one library id twice", (Header() + Library(2, kLibrary) + Library(2, "x") + gameData + End()).data,
                   Failure::Corrupt});
  cases.push_back(
      {"a layout reused from nowhere", withList(ListWithId(4, 77, 5, 0) + Array(5, 0, Bytes())), Failure::Corrupt});
  // Object 4 borrows the layout of object 1, the GameData record itself, which would make a second
  // one where a list belongs.
  cases.push_back(
      {"a second GameData through a reused layout", withList(Bytes().u8(1).i32(4).i32(1)), Failure::Corrupt});
  cases.push_back({"another class beside the record",
                   withList(ClassRecord(4, 4, "Other", {{"flag", Primitive, PrimitiveInfo(1), Bool(true)}})),
                   Failure::Corrupt});
  // Each text breaks UTF-8 in its own way: a byte that never occurs, a sequence cut short, an
  // encoded surrogate (U+D800), a slash in two bytes where one is enough, and a code point above
  // U+10FFFF.
  for (const char* text : {"a\xFF", "b\xE2\x98", "c\xED\xA0\x80", "d\xC0\xAF", "e\xF4\x90\x80\x80"}) {
    cases.push_back({"a text that is not UTF-8", with("SubScriptionExpiryDate", Str(3, text)), Failure::Corrupt});
  }
  // List classes may have any name, so this one can only fail because of its encoding.
  cases.push_back({"a class name that is not UTF-8",
                   withList(ClassRecord(4, 4, "List\xFF", ListMembers(5, 0)) + Array(5, 0, Bytes())),
                   Failure::Corrupt});
  // The bytes are well formed; the text is one byte over what GameData allows, and the reader has
  // to apply that limit itself.
  cases.push_back({"a text longer than any record holds",
                   with("SubScriptionExpiryDate", Str(3, std::string(GameData::kMaxTextLength + 1, 'a'))),
                   Failure::Corrupt});
  cases.push_back({"a list longer than any record holds",
                   [&] {
                     const auto entries = static_cast<std::int32_t>(GameData::kMaxListLength + 1);
                     // One stored text and references to it reach the length limit plus one with
                     // five bytes per further entry. The loop starts at 1 because the text takes
                     // the first slot.
                     Bytes slots = Str(6, "a");
                     for (std::int32_t i = 1; i < entries; ++i) slots.add(Ref(6));
                     return withList(ListRecord(4, 5, entries) + Array(5, entries, slots));
                   }(),
                   Failure::Corrupt});
  // A megabyte text that a hundred thousand slots refer to: a hundred gigabytes once read.
  cases.push_back({"one long text behind many slots",
                   [&] {
                     Bytes slots = Str(6, std::string(std::size_t{1} << 20, 'a'));
                     // The file stays at about 1.5 MB, since each further slot costs five bytes. A
                     // limit therefore has to count the text once per slot that refers to it, not
                     // once per stored text.
                     for (int i = 1; i < 100000; ++i) slots.add(Ref(6));
                     return withList(ListRecord(4, 5, 100000) + Array(5, 100000, slots));
                   }(),
                   Failure::Corrupt});
  cases.push_back({"a typed value where a text belongs", with("SubScriptionExpiryDate", Bytes().u8(8).u8(8).i32(1)),
                   Failure::Corrupt});
  return cases;
}

TEST(GameDataNrbfHostile, BrokenFilesGiveNoRecord) {
  for (const auto& bad : BadFiles()) {
    SCOPED_TRACE(bad.name);
    const auto result = Read(bad.bytes);
    EXPECT_FALSE(result.record);
    EXPECT_EQ(result.failure, bad.failure) << result.message;
    // A refusal must also come with a message, whatever its kind.
    EXPECT_FALSE(result.message.empty());
  }
}

// Tries each length from zero to one byte short of the whole file. Wherever the cut falls, inside
// a number, a name or just before the end record, the reader must report missing bytes and not
// mistake the half-read item for damage.
TEST(GameDataNrbfHostile, EveryShortenedFileIsTruncated) {
  const auto whole = ReadBytes(VectorsDir() / "typical.dat");
  ASSERT_FALSE(whole.empty());
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const auto result = Read(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length)));
    ASSERT_FALSE(result.record) << length;
    ASSERT_EQ(result.failure, Failure::Truncated) << length << ": " << result.message;
  }
}

// A changed byte may still give a record (a flag, a letter of a text); whatever comes out must
// survive our own writer unchanged.
TEST(GameDataNrbfHostile, ChangedBytesNeverCrashAndDecodedRecordsRoundTrip) {
  const auto whole = ReadBytes(VectorsDir() / "shared-strings.dat");
  ASSERT_FALSE(whole.empty());
  int accepted = 0;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    for (std::uint8_t value : {0x00, 0x01, 0x0A, 0x7F, 0x80, 0xFF}) {
      auto bytes = whole;
      // Writing the value already there changes nothing, and the untouched file would then count
      // as an accepted change.
      if (bytes[i] == value) continue;
      bytes[i] = value;
      const auto result = Read(bytes);
      if (!result.record) continue;
      ++accepted;
      const auto again = Read(*GameDataNrbfWriter::Write(*result.record));
      ASSERT_TRUE(again.record) << i;
      ASSERT_EQ(*again.record, *result.record) << i;
    }
  }
  // Without one accepted change the round trip above would never have run, and the test would pass
  // without checking it.
  EXPECT_GT(accepted, 0);
}

}  // namespace
