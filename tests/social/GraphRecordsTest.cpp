/*
 * Feeds literal JSON answers to the static parsers of GraphRecords and checks what comes back. A
 * parser's result tests false when the text gives no usable object. Otherwise it holds whatever
 * was well formed: unusable list entries are dropped, and fields of a wrong type are left empty.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "social/GraphRecords.h"

namespace {

TEST(GraphRecordsTest, AppRequestsKeepWellShapedFieldsAndSkipTheRest) {
  const std::string answer = R"({"data":[
    {"application":{"id":"77","name":"Deadlane","category":"Games","link":"https://x"},
     "created_time":"2026-01-02T10:00:00+0000","data":"give","from":{"name":"Ann","id":"1"},
     "to":{"name":"Me","id":"9"},"id":"r1","message":"a gift"},
    {"data":5,"from":"Bo","id":"r2"},
    "not an object",
    {"id":"r3","extra":[1,2,3]}
  ],"paging":{"cursors":{}}})";
  auto parsed = GraphRecords::ParseAppRequests(answer);
  ASSERT_TRUE(parsed);
  // Four entries go in and three come out: the bare string is dropped, so "r3", fourth in the
  // text, lands at index 2.
  ASSERT_EQ(parsed->data.size(), 3u);
  const AppRequest& first = parsed->data[0];
  EXPECT_EQ(first.application, (FacebookApplication{"77", "Deadlane", "Games", "https://x"}));
  EXPECT_EQ(first.created_time, "2026-01-02T10:00:00+0000");
  EXPECT_EQ(first.data, "give");
  EXPECT_EQ(first.from, (User{"Ann", "1"}));
  EXPECT_EQ(first.to, (User{"Me", "9"}));
  EXPECT_EQ(first.id, "r1");
  EXPECT_EQ(first.message, "a gift");
  // A field of another type reads as empty; the entry stays.
  EXPECT_EQ(parsed->data[1].data, "");
  EXPECT_EQ(parsed->data[1].from, User{});
  EXPECT_EQ(parsed->data[1].id, "r2");
  EXPECT_EQ(parsed->data[2].id, "r3");
}

TEST(GraphRecordsTest, AnswersThatAreNotObjectsOrTooLargeAreRefused) {
  // "{}garbage" starts with a complete object and is still refused, so the whole text has to be
  // one JSON value.
  const std::string refused[] = {
      "", "[]", "\"text\"", "{\"data\":[", "null", "{}garbage", std::string(GraphRecords::kMaxAnswerBytes + 1, ' ')};
  for (const auto& text : refused) {
    EXPECT_FALSE(GraphRecords::ParseAppRequests(text)) << text.substr(0, 20);
    EXPECT_FALSE(GraphRecords::ParseFacebookFriends(text));
    EXPECT_FALSE(GraphRecords::ParseAppRequestsByFriend(text));
    EXPECT_FALSE(GraphRecords::ParseName(text));
  }
  // An object without the list is an empty record.
  auto empty = GraphRecords::ParseAppRequests(R"({"data":{"id":"x"}})");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->data.empty());
}

TEST(GraphRecordsTest, FriendsAndRequestsByFriendNestAsTheAnswersDo) {
  auto friends = GraphRecords::ParseFacebookFriends(R"({"data":[{"name":"Ann","id":"1"},{"id":"2"},7],"summary":{}})");
  ASSERT_TRUE(friends);
  // The number 7 is dropped, while the entry without a name stays and reads its name as empty.
  ASSERT_EQ(friends->data.size(), 2u);
  EXPECT_EQ(friends->data[1], (User{"", "2"}));

  auto byFriend = GraphRecords::ParseAppRequestsByFriend(
      R"({"friends":[{"id":"1","apprequests":[{"data":[{"name":"Ann","id":"1"}]},{"data":[]}]},{"id":"2"}]})");
  ASSERT_TRUE(byFriend);
  ASSERT_EQ(byFriend->friends.size(), 2u);
  EXPECT_EQ(byFriend->friends[0].id, "1");
  ASSERT_EQ(byFriend->friends[0].apprequests.size(), 2u);
  EXPECT_EQ(byFriend->friends[0].apprequests[0].data[0].name, "Ann");
  EXPECT_TRUE(byFriend->friends[1].apprequests.empty());
}

TEST(GraphRecordsTest, NameIsReadAsText) {
  EXPECT_EQ(GraphRecords::ParseName(R"({"name":"Zoë","id":"1"})"), "Zoë");
  // A number is turned into its digits here, unlike a request's "data" field, where the number 5
  // reads as empty.
  EXPECT_EQ(GraphRecords::ParseName(R"({"name":42})"), "42");
  EXPECT_FALSE(GraphRecords::ParseName(R"({"id":"1"})"));
}

TEST(GraphRecordsTest, LongListsAreCut) {
  std::string answer = R"({"data":[)";
  // The comma goes before each entry but the first, which keeps the text valid JSON. The ten
  // entries past the limit are dropped without refusing the answer.
  for (std::size_t i = 0; i < GraphRecords::kMaxListEntries + 10; ++i)
    answer += (i ? "," : "") + std::string(R"({"id":"x"})");
  answer += "]}";
  auto friends = GraphRecords::ParseFacebookFriends(answer);
  ASSERT_TRUE(friends);
  EXPECT_EQ(friends->data.size(), GraphRecords::kMaxListEntries);
}

}  // namespace
