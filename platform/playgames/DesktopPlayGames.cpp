#include "platform/playgames/DesktopPlayGames.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engine/AtomicFile.h"
#include "engine/Base64.h"
#include "engine/Engine.h"
#include "engine/Log.h"

using engine::Log;
namespace fs = std::filesystem;

namespace playgames {
namespace {

std::int64_t NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The handler captures this object, so the connection kept in tick_ must not outlast it.
DesktopPlayGames::DesktopPlayGames(Settings settings) : settings_(std::move(settings)) {
  tick_ = engine::Engine::OnBeforeUpdate().Connect([this] { Tick(); });
}

// Puts a callback off to the next Tick, so callers never get their answer from inside the request
// itself.
void DesktopPlayGames::Later(std::function<void()> call) { due_.push_back(std::move(call)); }

void DesktopPlayGames::Tick() {
  std::deque<std::function<void()>> now;
  // Takes the queue away before running it. A callback may make new requests, whose answers then
  // land in the empty queue and wait for the next Tick, instead of changing the container being
  // walked.
  now.swap(due_);
  for (auto& call : now) call();
}

// The name becomes part of a file path, so it may hold only letters, digits, dots, underscores and
// hyphens. Without slashes it cannot lead out of the cloud folder, and it may not start with a
// dot.
bool DesktopPlayGames::ValidFilename(const std::string& filename) {
  if (filename.empty() || filename.size() > kMaxFilenameLength || filename.front() == '.') return false;
  // The cast matters: isalnum is undefined for the negative values a plain char can have.
  return std::all_of(filename.begin(), filename.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
  });
}

void DesktopPlayGames::Authenticate(AuthCallback callback) {
  ++authenticateCalls_;
  const SignInStatus status = settings_.signInStatus;
  // Takes effect at once, before the callback runs, so a request made right after this call
  // already counts as signed in. Any status but Success signs out again.
  authenticated_ = status == SignInStatus::Success;
  if (debugLog_) Log::Info("playgames: authenticate -> " + std::to_string(static_cast<int>(status)));
  Later([callback, status] {
    if (callback) callback(status);
  });
}

void DesktopPlayGames::ShowLeaderboardUI(const std::string& leaderboardId) {
  screens_.push_back("leaderboard:" + leaderboardId);
  openScreen_ = screens_.back();
  Log::Info("playgames: leaderboard screen " + leaderboardId);
}

void DesktopPlayGames::ShowAchievementsUI() {
  screens_.push_back("achievements");
  openScreen_ = screens_.back();
  Log::Info("playgames: achievements screen");
}

// Always returns an object with both sections as objects, whatever the file holds, so callers can
// index them without checks.
nlohmann::json DesktopPlayGames::ReadState() const {
  std::string text;
  nlohmann::json state;
  if (engine::AtomicFile::Read(settings_.cloudDir + "/" + kStateFileName, text)) {
    // Parsing without exceptions turns broken text into a discarded value, which the check below
    // replaces with an empty object.
    state = nlohmann::json::parse(text, nullptr, false);
  }
  if (!state.is_object()) state = nlohmann::json::object();
  for (const char* section : {"leaderboards", "achievements"}) {
    if (!state[section].is_object()) state[section] = nlohmann::json::object();
  }
  return state;
}

// Reads the whole state, lets the caller change it and writes it all back. The change runs before
// this returns, so callers can capture their locals by reference. False means that the folder or
// the file could not be written.
bool DesktopPlayGames::UpdateState(const std::function<void(nlohmann::json&)>& change) {
  if (!engine::AtomicFile::EnsureDirectory(settings_.cloudDir)) return false;
  nlohmann::json state = ReadState();
  change(state);
  return engine::AtomicFile::Write(settings_.cloudDir + "/" + kStateFileName,
                                   state.dump(1, ' ', false, nlohmann::json::error_handler_t::replace))
      .ok();
}

void DesktopPlayGames::ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback callback) {
  // The conditions run in order, so a signed-out player or an empty id never touches the file and
  // is answered with false.
  bool ok = authenticated_ && !leaderboardId.empty() && UpdateState([&](nlohmann::json& state) {
              auto& entry = state["leaderboards"][leaderboardId];
              // Only a higher score replaces the stored one; a lower one still reports success. A
              // new entry is null, not an integer, and so takes the score directly.
              if (!entry.is_number_integer() || entry.get<std::int64_t>() < score) entry = score;
            });
  Later([callback, ok] {
    if (callback) callback(ok);
  });
}

void DesktopPlayGames::ReportProgress(const std::string& achievementId, double progress, ReportCallback callback) {
  // Progress is a percentage: 150 becomes 100, and a NaN or infinite value counts as 0 because
  // clamp cannot order a NaN.
  const double clamped = std::isfinite(progress) ? std::clamp(progress, 0.0, 100.0) : 0.0;
  bool ok = authenticated_ && !achievementId.empty() && UpdateState([&](nlohmann::json& state) {
              auto& entry = state["achievements"][achievementId];
              // Progress never goes down: reporting 40 after 60 leaves 60.
              if (!entry.is_number() || entry.get<double>() < clamped) entry = clamped;
            });
  Later([callback, ok] {
    if (callback) callback(ok);
  });
}

void DesktopPlayGames::IncrementAchievement(const std::string& achievementId, int steps, ReportCallback callback) {
  bool ok = authenticated_ && !achievementId.empty() && steps > 0 && UpdateState([&](nlohmann::json& state) {
              auto& entry = state["achievements"][achievementId];
              const double before = entry.is_number() ? entry.get<double>() : 0.0;
              // Steps are added straight to the percentage and stop at 100: 95 and 10 steps give
              // 100. Zero or negative steps were refused above.
              entry = std::min(100.0, before + steps);
            });
  Later([callback, ok] {
    if (callback) callback(ok);
  });
}

std::map<std::string, std::int64_t> DesktopPlayGames::Scores() const {
  std::map<std::string, std::int64_t> out;
  const nlohmann::json state = ReadState();
  // Indexing a const JSON object needs the key to exist, which ReadState guarantees.
  for (auto& [id, v] : state["leaderboards"].items()) {
    if (v.is_number_integer()) out[id] = v.get<std::int64_t>();
  }
  return out;
}

std::map<std::string, double> DesktopPlayGames::Achievements() const {
  std::map<std::string, double> out;
  const nlohmann::json state = ReadState();
  for (auto& [id, v] : state["achievements"].items()) {
    if (v.is_number()) out[id] = v.get<double>();
  }
  return out;
}

std::string DesktopPlayGames::SlotPath(const std::string& filename) const {
  return settings_.cloudDir + "/" + filename + ".slot.json";
}

// Lists the conflict files of one slot by the name pattern that CommitUpdate gives them. A missing
// folder sets the error code and yields an empty list.
std::vector<std::string> DesktopPlayGames::ConflictPaths(const std::string& filename) const {
  std::vector<std::string> out;
  std::error_code ec;
  const std::string prefix = filename + ".conflict-";
  for (const auto& entry : fs::directory_iterator(settings_.cloudDir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() > 5 && name.ends_with(".json")) out.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting gives every open the same order, which decides ties
  // between candidates.
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

using Json = nlohmann::json;

// Reads the slot file's fields without throwing accessors: a field of another type is absent.
class SlotFields {
 public:
  SlotFields(const Json& object, const std::string& path) : object_(object), path_(path) {}

  std::string Text(const char* key) {
    const Json* v = Find(key);
    if (v && v->is_string()) return v->get_ref<const std::string&>();
    Wrong(v, key, "a text");
    return {};
  }
  std::int64_t Integer(const char* key) {
    const Json* v = Find(key);
    // JSON numbers above the signed range are held as unsigned and would turn negative on
    // conversion, so they count as wrong.
    if (v && v->is_number_integer() && (!v->is_number_unsigned() || v->get<std::uint64_t>() <= INT64_MAX)) {
      return v->get<std::int64_t>();
    }
    Wrong(v, key, "a 64-bit whole number");
    return 0;
  }
  double Number(const char* key) {
    const Json* v = Find(key);
    if (v && v->is_number() && std::isfinite(v->get<double>())) return v->get<double>();
    Wrong(v, key, "a number");
    return 0.0;
  }

 private:
  const Json* Find(const char* key) const {
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  // An absent field is no fault; one of another type is logged once: a slot is read at the
  // open, the read and the commit of one sync, and the same fault is said only the first time.
  void Wrong(const Json* value, const char* key, const char* expected) {
    if (!value || logged_) return;
    // One warning per read is enough: further wrong fields of the same slot stay silent.
    logged_ = true;
    const std::string message = "playgames: " + path_ + ": \"" + key + "\" is not " + expected + "; taken as absent";
    static std::string last;
    if (message == last) return;
    last = message;
    Log::Warning(message);
  }

  const Json& object_;
  const std::string& path_;
  bool logged_ = false;
};

// The next number of a counter read from a file, which may already stand at its end.
std::int64_t After(std::int64_t value) { return value < INT64_MAX ? value + 1 : value; }

}  // namespace

std::optional<DesktopPlayGames::Stored> DesktopPlayGames::ParseStored(const std::string& text,
                                                                      const std::string& path) {
  const Json j = Json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto found = j.find("data");
  if (found == j.end() || !found->is_string()) return std::nullopt;
  auto data = engine::Base64::Decode(found->get_ref<const std::string&>());
  if (!data) return std::nullopt;
  Stored s;
  s.data = std::move(*data);
  SlotFields fields(j, path);
  s.meta.Filename = fields.Text("filename");
  s.meta.Description = fields.Text("description");
  s.meta.CoverImageName = fields.Text("coverImageName");
  s.meta.TotalTimePlayedSeconds = fields.Number("playedTimeSeconds");
  s.meta.LastModifiedTimestamp = fields.Integer("lastModified");
  s.meta.Version = fields.Integer("version");
  s.device = fields.Text("device");
  return s;
}

std::string DesktopPlayGames::StoredText(const Stored& s) {
  const Json j = {{"filename", s.meta.Filename},
                  {"description", s.meta.Description},
                  {"coverImageName", s.meta.CoverImageName},
                  {"playedTimeSeconds", s.meta.TotalTimePlayedSeconds},
                  {"lastModified", s.meta.LastModifiedTimestamp},
                  {"version", s.meta.Version},
                  {"device", s.device},
                  {"data", engine::Base64::Encode(s.data)}};
  // Texts set by the game may hold bytes that are not UTF-8: they are replaced, not thrown on.
  return j.dump(1, ' ', false, Json::error_handler_t::replace);
}

// A missing file and a broken one both give nullopt; callers that must tell them apart check that
// the file exists first.
std::optional<DesktopPlayGames::Stored> DesktopPlayGames::ReadStored(const std::string& path) {
  std::string text;
  if (!engine::AtomicFile::Read(path, text)) return std::nullopt;
  return ParseStored(text, path);
}

bool DesktopPlayGames::WriteStored(const std::string& path, const Stored& s) const {
  std::string error;
  if (engine::AtomicFile::EnsureDirectory(settings_.cloudDir)) {
    const auto written = engine::AtomicFile::Write(path, StoredText(s));
    if (written) return true;
    error = written.error();
  }
  // Covers both failures; the reason stays empty when it was the folder that could not be made.
  Log::Warning("playgames: cannot write " + path + (error.empty() ? "" : ": " + error));
  return false;
}

// Gathers the slot and its conflict files, picks one by the strategy and, if there were conflicts,
// makes it the new slot. The metadata it answers with is marked open and carries the version that
// CommitUpdate will compare.
void DesktopPlayGames::OpenWithAutomaticConflictResolution(const std::string& filename, DataSource,
                                                           ConflictResolutionStrategy strategy, OpenCallback callback) {
  auto answer = [this, callback](SavedGameRequestStatus status, SavedGameMetadata meta) {
    Later([callback, status, meta] {
      if (callback) callback(status, meta);
    });
  };
  if (!authenticated_) return answer(SavedGameRequestStatus::AuthenticationError, {});
  if (!ValidFilename(filename)) return answer(SavedGameRequestStatus::BadInputError, {});

  std::error_code ec;
  const std::string slotPath = SlotPath(filename);
  const bool slotExists = fs::exists(slotPath, ec);
  std::optional<Stored> slot = slotExists ? ReadStored(slotPath) : std::nullopt;
  // An existing slot that cannot be read ends the open, so it is not mistaken for a new game and
  // overwritten.
  if (slotExists && !slot) {
    Log::Warning("playgames: saved game " + filename + " is unreadable");
    return answer(SavedGameRequestStatus::InternalError, {});
  }
  const std::vector<std::string> conflictPaths = ConflictPaths(filename);
  std::vector<Stored> candidates;
  // The slot goes first, so it wins ties and any strategy that neither comparison below handles.
  if (slot) candidates.push_back(*slot);
  for (const auto& path : conflictPaths) {
    if (auto c = ReadStored(path)) candidates.push_back(std::move(*c));
  }
  SavedGameMetadata meta;
  meta.Filename = filename;
  if (candidates.empty()) {
    // A new snapshot: nothing stored until the first commit.
    meta.IsOpen = true;
    return answer(SavedGameRequestStatus::Success, meta);
  }
  std::size_t pick = 0;
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    const auto& a = candidates[i].meta;
    const auto& b = candidates[pick].meta;
    if (strategy == ConflictResolutionStrategy::UseMostRecentlySaved &&
        a.LastModifiedTimestamp > b.LastModifiedTimestamp)
      pick = i;
    if (strategy == ConflictResolutionStrategy::UseLongestPlaytime &&
        a.TotalTimePlayedSeconds > b.TotalTimePlayedSeconds)
      pick = i;
  }
  Stored chosen = candidates[pick];
  if (!conflictPaths.empty()) {
    std::int64_t top = 0;
    for (const auto& c : candidates) top = std::max(top, c.meta.Version);
    // One above every candidate: slot 5 and conflict 4 give 6. A device that still holds version 4
    // or 5 then no longer matches, and its commit becomes a conflict instead of replacing the
    // result.
    chosen.meta.Version = After(top);
    chosen.meta.Filename = filename;
    if (!WriteStored(slotPath, chosen)) return answer(SavedGameRequestStatus::InternalError, {});
    // Removed only after the chosen save is written; if that write fails, the conflict files are
    // still there for the next open.
    for (const auto& path : conflictPaths) fs::remove(path, ec);
    Log::Info("playgames: " + std::to_string(conflictPaths.size()) + " conflict(s) of " + filename + " resolved");
  }
  meta = chosen.meta;
  // The requested name wins over the one stored in the file, as later calls build their paths from
  // it.
  meta.Filename = filename;
  meta.IsOpen = true;
  answer(SavedGameRequestStatus::Success, meta);
}

// Reads the slot as it stands now, not as it was at the open.
void DesktopPlayGames::ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) {
  auto answer = [this, callback](SavedGameRequestStatus status, std::vector<std::uint8_t> bytes) {
    Later([callback, status, bytes = std::move(bytes)] {
      if (callback) callback(status, bytes);
    });
  };
  if (!authenticated_) return answer(SavedGameRequestStatus::AuthenticationError, {});
  if (!game.IsOpen || !ValidFilename(game.Filename)) return answer(SavedGameRequestStatus::BadInputError, {});
  std::error_code ec;
  const std::string path = SlotPath(game.Filename);
  // A new game has no file until its first commit, so this is a success with no bytes, not an
  // error.
  if (!fs::exists(path, ec)) return answer(SavedGameRequestStatus::Success, {});
  auto stored = ReadStored(path);
  if (!stored) return answer(SavedGameRequestStatus::InternalError, {});
  answer(SavedGameRequestStatus::Success, std::move(stored->data));
}

// Writes the data to the slot if its version is still the one this game was opened with, otherwise
// to a conflict file. Both ways answer Success, so the caller is not told of the conflict.
void DesktopPlayGames::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                                    const std::vector<std::uint8_t>& data, CommitCallback callback) {
  auto answer = [this, callback](SavedGameRequestStatus status, SavedGameMetadata meta) {
    Later([callback, status, meta] {
      if (callback) callback(status, meta);
    });
  };
  if (!authenticated_) return answer(SavedGameRequestStatus::AuthenticationError, {});
  if (!game.IsOpen || !ValidFilename(game.Filename) || data.size() > kMaxSlotBytes) {
    return answer(SavedGameRequestStatus::BadInputError, {});
  }
  std::error_code ec;
  const std::string slotPath = SlotPath(game.Filename);
  std::optional<Stored> current = fs::exists(slotPath, ec) ? ReadStored(slotPath) : std::nullopt;
  Stored next;
  // Starts from the stored metadata, so fields that the update leaves unset keep their values.
  next.meta = current ? current->meta : game;
  next.meta.Filename = game.Filename;
  // The answer is marked closed: the game must be opened again before the next commit.
  next.meta.IsOpen = false;
  if (update.Description) next.meta.Description = *update.Description;
  if (update.CoverImageName) next.meta.CoverImageName = *update.CoverImageName;
  if (update.TotalTimePlayedSeconds) next.meta.TotalTimePlayedSeconds = *update.TotalTimePlayedSeconds;
  // Keeps time stamps rising even if the clock was set back: with 5000 stored and a clock at 4000
  // this gives 5001, so the newer save still wins as the most recent.
  next.meta.LastModifiedTimestamp = std::max(NowMillis(), After(current ? current->meta.LastModifiedTimestamp : 0));
  next.data = data;
  next.device = settings_.deviceName;
  const std::int64_t currentVersion = current ? current->meta.Version : 0;
  std::string path = slotPath;
  // If two devices open version 3 and the first commits, the slot stands at 4; the second still
  // brings 3 and lands here.
  if (currentVersion != game.Version) {
    // Another device replaced the version this one opened: keep both until the next open.
    next.meta.Version = game.Version;
    // The count of conflicts already there keeps two commits with the same time stamp apart, as in
    // "save.conflict-5001-0.json". The start and end of the name must match what ConflictPaths
    // looks for.
    path = settings_.cloudDir + "/" + game.Filename + ".conflict-" + std::to_string(next.meta.LastModifiedTimestamp) +
           "-" + std::to_string(ConflictPaths(game.Filename).size()) + ".json";
  } else {
    next.meta.Version = After(currentVersion);
  }
  if (!WriteStored(path, next)) return answer(SavedGameRequestStatus::InternalError, {});
  answer(SavedGameRequestStatus::Success, next.meta);
}

// Looks at the slot directly, without a sign-in or an open; nullopt stands for a bad name as well
// as a missing or unreadable slot.
std::optional<std::vector<std::uint8_t>> DesktopPlayGames::SlotBytes(const std::string& filename) const {
  if (!ValidFilename(filename)) return std::nullopt;
  auto stored = ReadStored(SlotPath(filename));
  if (!stored) return std::nullopt;
  return stored->data;
}

// A bad name counts as no conflicts and never reaches the folder.
std::size_t DesktopPlayGames::ConflictCount(const std::string& filename) const {
  return ValidFilename(filename) ? ConflictPaths(filename).size() : 0;
}

}  // namespace playgames
