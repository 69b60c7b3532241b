#pragma once
// The records Graph answers about friends and app requests are read into. Field names are
// the answers' JSON keys. Answers come from the network: the readers take any text, keep
// what has the expected shape and skip the rest (a field of another type stays empty, a list
// entry that is not an object is dropped), and refuse only text that is not a JSON object
// or is larger than kMaxAnswerBytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FacebookApplication {
  std::string id;
  std::string name;
  std::string category;
  std::string link;
  bool operator==(const FacebookApplication&) const = default;
};

struct User {
  std::string name;
  std::string id;
  bool operator==(const User&) const = default;
};

struct AppRequest {
  FacebookApplication application;
  std::string created_time;
  // The request's kind: "ask", "give", or empty. Absent reads as empty.
  std::string data;
  User from;
  User to;
  std::string id;
  std::string message;
  bool operator==(const AppRequest&) const = default;
};

struct AppRequests {
  std::vector<AppRequest> data;
};

struct FacebookFriends {
  std::vector<User> data;
};

struct AppRequestUser {
  std::string id;
  std::vector<FacebookFriends> apprequests;
};

struct AppRequestsByFriend {
  std::vector<AppRequestUser> friends;
};

struct AppRequestsAskGet {
  std::vector<AppRequest> asks;
  std::vector<AppRequest> gives;
  std::vector<AppRequest> empty;
};

namespace GraphRecords {

inline constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 20;
// Lists longer than this are cut; a friends screen has no use for more rows.
inline constexpr std::size_t kMaxListEntries = 5000;

std::optional<AppRequests> ParseAppRequests(std::string_view text);
std::optional<FacebookFriends> ParseFacebookFriends(std::string_view text);
std::optional<AppRequestsByFriend> ParseAppRequestsByFriend(std::string_view text);
// The text under "name" of an answer object; nothing when there is none.
std::optional<std::string> ParseName(std::string_view text);
// The "url" text of the object under "data"; "" when the answer, "data" or "url" is missing
// or of another type.
std::string ParsePictureUrl(std::string_view text);

}  // namespace GraphRecords
