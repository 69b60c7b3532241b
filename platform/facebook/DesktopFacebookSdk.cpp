/*
 * Imitates the SDK inside the process. A request usually works out its result at once and hands
 * the callback to Later(), which queues it in due_, and Tick(), run before each engine update,
 * delivers it. An opened login is different: login_ holds its callback until AcceptLogin(),
 * CancelLogin() or a scripted answer in Tick() reaches EndLogin(), which runs it directly. Login
 * and sharing succeed only after a successful Init(), and API() needs an unexpired token before it
 * passes the query to Answer().
 */
#include "platform/facebook/DesktopFacebookSdk.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"

using engine::Log;

namespace facebook {
namespace {

// Four fixed letters and 48 random hex digits make 52 characters, so Redacted() turns such a token
// into "EAAD... (52 characters)" and none of the random digits reach the log.
std::string NewTokenString() {
  std::random_device device;
  std::string token = "EAAD";
  static const char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < 48; ++i) token += kDigits[device() % 16];
  return token;
}

struct Query {
  std::string path;                           // without leading or trailing '/'
  std::map<std::string, std::string> params;  // a bare name maps to ""
};

// For example, "/me/picture?redirect=false&width=100" gives the path "me/picture" with redirect
// "false" and width "100". Values are kept as written, without percent-decoding, and when a name
// is repeated the last value wins.
Query Split(const std::string& text) {
  Query q;
  const std::size_t mark = text.find('?');
  q.path = text.substr(0, mark);
  while (!q.path.empty() && q.path.front() == '/') q.path.erase(q.path.begin());
  while (!q.path.empty() && q.path.back() == '/') q.path.pop_back();
  if (mark == std::string::npos) return q;
  std::string rest = text.substr(mark + 1);
  std::size_t start = 0;
  // The test is <= so that start, set to one past the end after the last pair, is what ends the
  // loop. With "a&b" start goes 0, 2, 4 and stops, since the size is 3. Empty pairs, as in "a&&b",
  // are skipped.
  while (start <= rest.size()) {
    std::size_t end = rest.find('&', start);
    if (end == std::string::npos) end = rest.size();
    const std::string pair = rest.substr(start, end - start);
    if (!pair.empty()) {
      const std::size_t eq = pair.find('=');
      // Only the first '=' separates name from value, so "a=b=c" stores "b=c" under "a".
      q.params[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    }
    start = end + 1;
  }
  return q;
}

// The message goes both into Error, which callers test for success, and into the JSON body.
GraphResult Error(const std::string& message) {
  nlohmann::json body = {{"error", {{"message", message}, {"type", "OAuthException"}, {"code", 100}}}};
  return {message, body.dump()};
}

// The replace handler substitutes bytes that are not valid UTF-8. The default handler would throw
// on them, and the profile strings come from settings.
GraphResult Ok(const nlohmann::json& body) {
  return {"", body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

// The four-digit limit keeps std::stoi within range. "9999" becomes 2048 and "0" becomes 1, while
// "10000", "-5" and "" give the fallback.
int SizeParam(const std::map<std::string, std::string>& params, const char* name, int fallback) {
  auto it = params.find(name);
  if (it == params.end() || it->second.empty() || it->second.size() > 4 ||
      it->second.find_first_not_of("0123456789") != std::string::npos) {
    return fallback;
  }
  return std::clamp(std::stoi(it->second), 1, 2048);
}

}  // namespace

std::string AccessToken::Redacted() const {
  if (TokenString.empty()) return "<no token>";
  return TokenString.substr(0, std::min<std::size_t>(4, TokenString.size())) + "... (" +
         std::to_string(TokenString.size()) + " characters)";
}

DesktopFacebookSdk::DesktopFacebookSdk() : DesktopFacebookSdk(Settings{}) {}

DesktopFacebookSdk::DesktopFacebookSdk(Settings settings) : settings_(std::move(settings)) {
  // The handler captures this, so the object must stay at one address while connected.
  tick_ = engine::Engine::OnBeforeUpdate().Connect([this] { Tick(); });
}

// Deferring the call lets the requesting method return before its callback runs, even when the
// result is already known.
void DesktopFacebookSdk::Later(std::function<void()> call) { due_.push_back(std::move(call)); }

void DesktopFacebookSdk::Tick() {
  // Callbacks may queue more; those wait for the next frame.
  std::deque<std::function<void()>> now;
  // Emptying due_ first also keeps the loop valid: a callback that reaches Later() would otherwise
  // push onto the deque being walked and invalidate its iterators.
  now.swap(due_);
  for (auto& call : now) call();
  // The small tolerance absorbs rounding in the sum. A screen shown at 10.0 with a delay of 0.5 is
  // answered by the first tick from 10.5 on. Any scripted answer other than "accept" cancels.
  if (login_ && settings_.loginAnswer &&
      engine::Time::realtimeSinceStartup() + 1e-9 >= login_->shownAt + settings_.loginAnswerSeconds) {
    EndLogin(*settings_.loginAnswer == "accept");
  }
}

// The completion callback carries no result, so the caller has to ask IsInitialized(), which is
// already settled when the callback runs. Each call replaces the visibility handler, even when
// initialisation fails.
void DesktopFacebookSdk::Init(InitDelegate onInitComplete, HideUnityDelegate onHideUnity) {
  ++initCalls_;
  onHideUnity_ = std::move(onHideUnity);
  initialized_ = settings_.initSucceeds;
  Log::Info(std::string("facebook: init ") + (initialized_ ? "done" : "failed"));
  if (onInitComplete) Later(std::move(onInitComplete));
}

void DesktopFacebookSdk::ActivateApp() {
  LogAppEvent("fb_mobile_activate_app", std::nullopt, nlohmann::ordered_json::object());
}

// A token lapses at the exact moment of ExpirationTime. It then stays in token_ until LogOut() or
// the next accepted login, so code must ask here and not test token_ alone.
bool DesktopFacebookSdk::IsLoggedIn() const {
  return token_ && engine::Time::realtimeSinceStartup() < token_->ExpirationTime;
}

std::optional<AccessToken> DesktopFacebookSdk::CurrentAccessToken() const {
  return IsLoggedIn() ? token_ : std::nullopt;
}

// Refused requests are counted too, and their callbacks arrive through Later(). Only a request
// that opens the screen stores its callback in login_.
void DesktopFacebookSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) {
  ++loginRequests_;
  if (!initialized_) {
    Later([callback] {
      if (callback) callback({false, "The Facebook SDK is not initialised", std::nullopt});
    });
    return;
  }
  if (login_) {
    // A second request while the screen is open fails at once; the open one goes on.
    Later([callback] {
      if (callback) callback({false, "A login is already in progress", std::nullopt});
    });
    return;
  }
  // login_ is filled before the visibility handler runs, so a handler that asks loginScreenShown()
  // already gets true.
  login_ = PendingLogin{permissions, std::move(callback), engine::Time::realtimeSinceStartup()};
  Log::Info("facebook: login screen shown");
  SetGameShown(false);
}

const std::vector<std::string>& DesktopFacebookSdk::requestedPermissions() const {
  // The method returns a reference, so the empty list has to outlive the call. A reference to a
  // real list is good only until that login ends.
  static const std::vector<std::string> kNone;
  return login_ ? login_->permissions : kNone;
}

bool DesktopFacebookSdk::AcceptLogin() {
  if (!login_) return false;
  EndLogin(true);
  return true;
}

bool DesktopFacebookSdk::CancelLogin() {
  if (!login_) return false;
  EndLogin(false);
  return true;
}

// Requires an open login. The pending login is moved out and login_ cleared before any handler
// runs, so the callback may start a new login without being refused or overwritten.
void DesktopFacebookSdk::EndLogin(bool accepted) {
  PendingLogin login = std::move(*login_);
  login_.reset();
  LoginResult result;
  if (accepted) {
    AccessToken token;
    token.TokenString = NewTokenString();
    token.UserId = settings_.profile.id;
    token.Permissions = login.permissions;
    // Counted in real seconds since start, the clock IsLoggedIn() compares with. The default
    // lifetime is 60 * 24 * 3600 = 5,184,000 seconds, or 60 days.
    token.ExpirationTime = engine::Time::realtimeSinceStartup() + settings_.tokenLifetimeSeconds;
    token_ = token;
    result.Token = token;
    Log::Info("facebook: login accepted, token " + token.Redacted());
  } else {
    // token_ is left alone, so cancelling a second login keeps the player logged in with the
    // earlier token.
    result.Cancelled = true;
    Log::Info("facebook: login cancelled");
  }
  // The game is reported visible before the login callback runs, and a new token is stored before
  // both.
  SetGameShown(true);
  if (login.callback) login.callback(result);
}

void DesktopFacebookSdk::SetGameShown(bool shown) {
  if (onHideUnity_) onHideUnity_(shown);
}

// An open login screen is not closed by this, and accepting it afterwards still stores a token.
void DesktopFacebookSdk::LogOut() {
  if (token_) Log::Info("facebook: logged out");
  token_.reset();
}

// Matches on method and normalised path together. It changes nothing, which is why API() carries
// out the deletion of an app request itself.
GraphResult DesktopFacebookSdk::Answer(const std::string& text, HttpMethod method,
                                       const std::map<std::string, std::string>& formData) const {
  const Query q = Split(text);
  const Profile& p = settings_.profile;
  if (method == HttpMethod::GET && q.path == "me") {
    auto it = q.params.find("fields");
    const std::string fields = it == q.params.end() || it->second.empty() ? "id,name" : it->second;
    nlohmann::json body = nlohmann::json::object();
    std::size_t start = 0;
    // One unknown field fails the whole request, while empty entries, as in "id,,name", are
    // skipped.
    while (start <= fields.size()) {
      std::size_t end = fields.find(',', start);
      if (end == std::string::npos) end = fields.size();
      const std::string field = fields.substr(start, end - start);
      if (field == "id")
        body["id"] = p.id;
      else if (field == "name")
        body["name"] = p.name;
      else if (field == "email")
        body["email"] = p.email;
      else if (!field.empty())
        return Error("(#100) Tried accessing nonexisting field (" + field + ")");
      start = end + 1;
    }
    if (!body.contains("id")) body["id"] = p.id;
    return Ok(body);
  }
  if (method == HttpMethod::GET && q.path == "me/picture") {
    auto redirect = q.params.find("redirect");
    if (redirect == q.params.end() || (redirect->second != "false" && redirect->second != "0")) {
      return Error("Only redirect=false picture answers are served here");
    }
    const int width = SizeParam(q.params, "width", 50);
    // The height falls back to the width already chosen, so "width=200" alone reports 200 by 200.
    // The sizes only appear in the answer; the picture address is the same for all of them.
    const int height = SizeParam(q.params, "height", width);
    return Ok({{"data", {{"height", height}, {"is_silhouette", false}, {"url", p.pictureUrl}, {"width", width}}}});
  }
  if (method == HttpMethod::GET && q.path == "me/friends") {
    nlohmann::json data = nlohmann::json::array();
    for (const auto& f : p.friends) data.push_back({{"name", f.name}, {"id", f.id}});
    return Ok({{"data", data}, {"summary", {{"total_count", p.friends.size()}}}});
  }
  if (method == HttpMethod::GET && q.path == "me/apprequests") {
    // A setting that is not an array is answered as an empty list, so "data" is an array in either
    // case.
    return Ok({{"data", p.appRequests.is_array() ? p.appRequests : nlohmann::json::array()}});
  }
  if (method == HttpMethod::POST && q.path == "me/scores") {
    auto it = formData.find("score");
    // Up to 18 digits fit in a signed 64-bit integer. The score is checked but not stored.
    if (it == formData.end() || it->second.empty() || it->second.size() > 18 ||
        it->second.find_first_not_of("0123456789") != std::string::npos) {
      return Error("(#100) The parameter score is required and must be a whole number");
    }
    return Ok({{"success", true}});
  }
  // A path of one component is taken as an object id and succeeds whether or not such a request
  // exists.
  if (method == HttpMethod::DELETE && !q.path.empty() && q.path.find('/') == std::string::npos) {
    return Ok({{"success", true}});
  }
  return Error("(#803) Unknown path components: /" + q.path);
}

void DesktopFacebookSdk::API(const std::string& query, HttpMethod method, GraphCallback callback,
                             const std::map<std::string, std::string>& formData) {
  graphQueries_.push_back(query);
  // The result is fixed at call time, so logging out before the next frame does not change what
  // the callback receives.
  GraphResult result = IsLoggedIn()
                           ? Answer(query, method, formData)
                           : Error("An active access token must be used to query information about the current user.");
  if (method == HttpMethod::DELETE && result.Error.empty()) {
    // The request is gone from the profile once deleted.
    const std::string id = Split(query).path;
    auto& list = settings_.profile.appRequests;
    if (list.is_array()) {
      for (auto it = list.begin(); it != list.end(); ++it) {
        auto found = it->is_object() ? it->find("id") : it->end();
        // The type is tested before get_ref, which throws when the value is not a string.
        if (found != it->end() && found->is_string() && found->get_ref<const std::string&>() == id) {
          // Erasing invalidates the iterator, so the loop has to stop here; only the first entry
          // with this id is removed.
          list.erase(it);
          break;
        }
      }
    }
  }
  Later([callback, result] {
    if (callback) callback(result);
  });
}

// The link is recorded before any check, so refused and cancelled shares appear in sharedLinks()
// too. The title, description and photo are not used.
void DesktopFacebookSdk::ShareLink(const std::string& contentURL, const std::string&, const std::string&,
                                   const std::string&, ShareCallback callback) {
  sharedLinks_.push_back(contentURL);
  ShareResult result;
  const std::string& answer = settings_.shareAnswer;
  if (!initialized_) {
    result.Error = "The Facebook SDK is not initialised";
  } else if (answer == "cancel") {
    result.Cancelled = true;
  } else if (answer == "error") {
    result.Error = "The share dialog could not be shown";
  } else if (answer == "post") {
    char id[64];
    // The count includes the current share, so the third share by profile "42" gets "42_3". A
    // longer id is cut at 63 characters.
    std::snprintf(id, sizeof id, "%s_%zu", settings_.profile.id.c_str(), sharedLinks_.size());
    result.PostId = id;
  }
  Log::Info("facebook: share of " + contentURL + " in mode " + std::to_string(static_cast<int>(shareMode_)));
  Later([callback, result] {
    if (callback) callback(result);
  });
}

void DesktopFacebookSdk::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                                     const nlohmann::ordered_json& parameters) {
  nlohmann::ordered_json record = {{"event", logEvent}};
  // A missing value is written as JSON null, so every record made here has the same three keys.
  record["valueToSum"] = valueToSum ? nlohmann::ordered_json(*valueToSum) : nlohmann::ordered_json();
  record["parameters"] = parameters;
  events_.Append(record);
}

// Purchases have a record shape of their own, with amount and currency in place of valueToSum.
void DesktopFacebookSdk::LogPurchase(float logPurchase, const std::string& currency,
                                     const nlohmann::ordered_json& parameters) {
  events_.Append(
      {{"event", "fb_mobile_purchase"}, {"amount", logPurchase}, {"currency", currency}, {"parameters", parameters}});
}

}  // namespace facebook
