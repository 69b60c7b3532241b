// The one description of the save record's members: each row names a field of its own, and a
// change to any one member alone is carried by the save file and (where it carries the member)
// by the JSON form, under the row's name.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/GameData.h"
#include "data/GameDataMembers.h"
#include "data/GameDataNrbfReader.h"
#include "data/GameDataNrbfWriter.h"

namespace {

using Kind = GameDataMember::Kind;

// A record that differs from a new one in the row's member alone.
GameData WithMemberChanged(const GameDataMember& m) {
  GameData data;
  switch (m.kind) {
    case Kind::Bool: data.*m.flag = true; break;
    case Kind::Text: data.*m.text = "changed " + std::string(m.name); break;
    case Kind::Int: data.*m.number = 41; break;
    case Kind::List: data.*m.list = std::vector<std::string>{"one", std::string(m.name)}; break;
  }
  return data;
}

TEST(GameDataMembersTest, EveryRowNamesItsOwnField) {
  std::set<std::string_view> names;
  for (const GameDataMember& m : GameDataMembers::kAll) {
    SCOPED_TRACE(std::string(m.name));
    EXPECT_TRUE(names.insert(m.name).second) << "a name used twice";
    const GameData changed = WithMemberChanged(m);
    EXPECT_NE(changed, GameData{});
    // Another row's change must not be the same change: two rows would share one field.
    for (const GameDataMember& other : GameDataMembers::kAll) {
      if (&other != &m && other.kind == m.kind) {
        EXPECT_NE(WithMemberChanged(other), changed) << other.name;
      }
    }
  }
}

TEST(GameDataMembersTest, AChangeToAnyOneMemberSurvivesTheSaveFileAndTheJsonForm) {
  for (const GameDataMember& m : GameDataMembers::kAll) {
    SCOPED_TRACE(std::string(m.name));
    const GameData changed = WithMemberChanged(m);

    const auto bytes = GameDataNrbfWriter::Write(changed);
    ASSERT_TRUE(bytes);
    const GameDataNrbfReader::Result read = GameDataNrbfReader::Read(*bytes);
    ASSERT_TRUE(read.record) << read.message;
    EXPECT_EQ(*read.record, changed);

    // The JSON form writes an absent text as "" and an absent list as []; what it carries of
    // the change reads back to the same form.
    const std::string json = changed.ToJson();
    const std::optional<GameData> back = GameData::FromJson(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToJson(), json);
    if (m.inJson) {
      EXPECT_NE(json.find("\"" + std::string(m.name) + "\":"), std::string::npos) << json;
      EXPECT_NE(json, GameData{}.ToJson());
    } else {
      EXPECT_EQ(json.find(std::string(m.name)), std::string::npos) << json;
      EXPECT_EQ(json, GameData{}.ToJson());
    }
  }
}

}  // namespace
