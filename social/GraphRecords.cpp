/*
 * Turns the text of Graph answers into plain records, treating that text as untrusted in shape and
 * size. Each public parser first passes the text through Object, which settles whether there is a
 * usable answer at all, and then picks fields out with small readers that put empty values where
 * something is missing. An empty optional therefore means the whole answer was refused, while a
 * record with an empty list means the answer was readable but held no usable entries.
 */
#include "social/GraphRecords.h"

#include <nlohmann/json.hpp>

namespace GraphRecords {
namespace {

using nlohmann::json;

// The size is tested before parsing, so oversized text costs no parse work. Passing false turns
// the parser's exceptions off, which is why bad syntax has to be caught through is_discarded.
std::optional<json> Object(std::string_view text) {
  if (text.size() > kMaxAnswerBytes) return std::nullopt;
  json j = json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

std::string Text(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Calls read(entry) for each object in the list under key, up to the limit.
template <class Read>
void EachObject(const json& object, const char* key, Read read) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_array()) return;
  std::size_t n = 0;
  for (const json& entry : *it) {
    if (!entry.is_object()) continue;
    // Entries that are not objects were skipped before this count, so they use up no places. The
    // old value of n is compared: entries 1 to 5000 see 0 to 4999 and are read, and the next
    // object sees 5000 and ends the loop.
    if (n++ == kMaxListEntries) break;
    read(entry);
  }
}

User ReadUser(const json& object, const char* key) {
  User u;
  auto it = object.find(key);
  if (it == object.end() || !it->is_object()) return u;
  u.name = Text(*it, "name");
  u.id = Text(*it, "id");
  return u;
}

AppRequest ReadRequest(const json& j) {
  AppRequest r;
  if (auto app = j.find("application"); app != j.end() && app->is_object()) {
    r.application = {Text(*app, "id"), Text(*app, "name"), Text(*app, "category"), Text(*app, "link")};
  }
  r.created_time = Text(j, "created_time");
  r.data = Text(j, "data");
  r.from = ReadUser(j, "from");
  r.to = ReadUser(j, "to");
  r.id = Text(j, "id");
  r.message = Text(j, "message");
  return r;
}

FacebookFriends ReadFriends(const json& j) {
  FacebookFriends f;
  EachObject(j, "data", [&](const json& e) { f.data.push_back({Text(e, "name"), Text(e, "id")}); });
  return f;
}

}  // namespace

std::optional<AppRequests> ParseAppRequests(std::string_view text) {
  auto j = Object(text);
  if (!j) return std::nullopt;
  AppRequests out;
  EachObject(*j, "data", [&](const json& e) { out.data.push_back(ReadRequest(e)); });
  return out;
}

std::optional<FacebookFriends> ParseFacebookFriends(std::string_view text) {
  auto j = Object(text);
  if (!j) return std::nullopt;
  return ReadFriends(*j);
}

std::optional<AppRequestsByFriend> ParseAppRequestsByFriend(std::string_view text) {
  auto j = Object(text);
  if (!j) return std::nullopt;
  AppRequestsByFriend out;
  EachObject(*j, "friends", [&](const json& e) {
    AppRequestUser user;
    user.id = Text(e, "id");
    // Each element here is an object with its own "data" list, so it is read as a friends list.
    // The entry limit applies to each nested list separately, not to their sum.
    EachObject(e, "apprequests", [&](const json& r) { user.apprequests.push_back(ReadFriends(r)); });
    out.friends.push_back(std::move(user));
  });
  return out;
}

std::optional<std::string> ParseName(std::string_view text) {
  auto j = Object(text);
  if (!j) return std::nullopt;
  auto it = j->find("name");
  // Only an absent key gives nothing. A JSON null is present, so it comes back as the text "null",
  // just as 7 comes back as "7".
  if (it == j->end()) return std::nullopt;
  // The name "as text": a number or a flag reads as its JSON form.
  return it->is_string() ? it->get<std::string>() : it->dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string ParsePictureUrl(std::string_view text) {
  auto j = Object(text);
  if (!j) return "";
  auto data = j->find("data");
  if (data == j->end() || !data->is_object()) return "";
  return Text(*data, "url");
}

}  // namespace GraphRecords
