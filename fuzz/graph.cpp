// Graph answers about the player, friends and app requests come from the network: any text
// either is refused or gives records that, written back as Graph would write them, read back
// to the same records.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "social/GraphRecords.h"

namespace {

using nlohmann::json;

json UserJson(const User& u) { return {{"name", u.name}, {"id", u.id}}; }

json RequestJson(const AppRequest& r) {
  return {{"application",
           {{"id", r.application.id},
            {"name", r.application.name},
            {"category", r.application.category},
            {"link", r.application.link}}},
          {"created_time", r.created_time},
          {"data", r.data},
          {"from", UserJson(r.from)},
          {"to", UserJson(r.to)},
          {"id", r.id},
          {"message", r.message}};
}

json FriendsJson(const FacebookFriends& f) {
  json data = json::array();
  for (const auto& u : f.data) data.push_back(UserJson(u));
  return {{"data", data}};
}

std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto requests = GraphRecords::ParseAppRequests(text)) {
    Check(requests->data.size() <= GraphRecords::kMaxListEntries);
    json list = json::array();
    for (const auto& r : requests->data) list.push_back(RequestJson(r));
    const std::string written = Dump({{"data", list}});
    // Text that is not UTF-8 is written with replacement characters; only valid text must
    // come back whole.
    if (written.find("\xEF\xBF\xBD") == std::string::npos) {
      auto again = GraphRecords::ParseAppRequests(written);
      Check(again && again->data == requests->data);
    }
  }
  if (auto friends = GraphRecords::ParseFacebookFriends(text)) {
    const std::string written = Dump(FriendsJson(*friends));
    if (written.find("\xEF\xBF\xBD") == std::string::npos) {
      auto again = GraphRecords::ParseFacebookFriends(written);
      Check(again && again->data == friends->data);
    }
  }
  if (auto byFriend = GraphRecords::ParseAppRequestsByFriend(text)) {
    Check(byFriend->friends.size() <= GraphRecords::kMaxListEntries);
  }
  (void)GraphRecords::ParseName(text);
  (void)GraphRecords::ParsePictureUrl(text);
  return 0;
}
