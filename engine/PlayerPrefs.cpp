#include "engine/PlayerPrefs.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/AtomicFile.h"
#include "engine/BackgroundFileWriter.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
  bool loaded = false;
  bool dirty = false;
  double dirtySince = 0;     // real time of the first change not yet handed to a write
  std::uint64_t latest = 0;  // ticket of the newest copy handed to the writer
  std::string failing;       // the error of the failed writes since the last good one
  std::map<std::string, Value> values;
};

Store& S() {
  static Store store;
  return store;
}

BackgroundFileWriter& Writer() {
  static BackgroundFileWriter writer;
  return writer;
}

// Failed writes of the store in this run, foreground and background.
std::atomic<int> failedSaves{0};

void MarkDirty(Store& s) {
  if (s.dirty) return;
  s.dirty = true;
  s.dirtySince = Time::realtimeSinceStartup();
}

// A failed write is said once per kind of failure; the store is kept dirty so that a later
// write tries again.
void NoteWrite(Store& s, bool ok, const std::string& error) {
  if (ok) {
    if (!s.failing.empty()) Log::Info("preference store saved again: " + PlayerPrefs::FilePath());
    s.failing.clear();
    return;
  }
  failedSaves.fetch_add(1, std::memory_order_relaxed);
  if (error != s.failing) Log::Error("preference store not saved: " + error);
  s.failing = error;
}

// Takes in what the worker finished. A failure of the newest copy makes the store dirty again,
// so the write-behind retries it after its delay; an older copy's failure is covered by the
// newer one.
void Collect(Store& s) {
  for (const auto& result : Writer().TakeResults()) {
    if (result.ticket != s.latest) continue;
    NoteWrite(s, result.ok, result.error);
    if (!result.ok) MarkDirty(s);
  }
}

std::string Serialize(const std::map<std::string, Value>& values) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (auto* i = std::get_if<int>(&value)) {
      doc[key] = {{"type", "int"}, {"value", *i}};
    } else if (auto* f = std::get_if<float>(&value)) {
      doc[key] = {{"type", "float"}, {"value", *f}};
    } else {
      doc[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
    }
  }
  return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string Snapshot(Store& s) {
  s.dirty = false;
  return Serialize(s.values);
}

constexpr const char* kFileName = "/playerprefs.json";

Store& Loaded() {
  Store& s = S();
  if (s.loaded) return s;
  s.loaded = true;
  std::string text;
  AtomicFile::RemoveLeftovers(PlayerPrefs::FilePath());
  if (AtomicFile::Read(PlayerPrefs::FilePath(), text)) {
    if (!PlayerPrefs::ParseInto(text)) {
      Log::Error("preference store unreadable, starting empty: " + PlayerPrefs::FilePath());
    }
  }
  s.dirty = false;
  return s;
}

void Set(const std::string& key, Value v) {
  Store& s = Loaded();
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == v) return;
  s.values[key] = std::move(v);
  MarkDirty(s);
}

}  // namespace

namespace {

// Reads a store file's entries into `values`. An entry that is not of the store's form, or a
// number its type cannot hold, is dropped; with `report` each dropped entry is logged.
bool ParseValues(const std::string& text, std::map<std::string, Value>& values, bool report) {
  values.clear();
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return false;
  for (auto& [key, entry] : doc.items()) {
    auto drop = [&, &key = key](const std::string& why) {
      if (report) Log::Error("preference store: \"" + key + "\" dropped as unreadable: " + why);
    };
    if (!entry.is_object()) {
      drop("not an entry of the store");
      continue;
    }
    auto type = entry.find("type");
    auto value = entry.find("value");
    if (type == entry.end() || value == entry.end() || !type->is_string()) {
      drop("no type or value");
      continue;
    }
    const std::string& t = type->get_ref<const std::string&>();
    if (t == "int" && value->is_number_integer()) {
      // A large unsigned number must not wrap into a small signed one.
      const bool fits = value->is_number_unsigned()
                            ? value->get<std::uint64_t>() <= INT32_MAX
                            : value->get<std::int64_t>() >= INT32_MIN && value->get<std::int64_t>() <= INT32_MAX;
      if (fits) {
        values[key] = static_cast<int>(value->get<std::int64_t>());
      } else {
        drop(value->dump() + " is out of range for an int");
      }
    } else if (t == "float" && value->is_number()) {
      const double d = value->get<double>();
      if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
        values[key] = static_cast<float>(d);
      } else {
        drop(value->dump() + " is out of range for a float");
      }
    } else if (t == "string" && value->is_string()) {
      values[key] = value->get<std::string>();
    } else {
      drop("a value that is not of type " + t);
    }
  }
  return true;
}

}  // namespace

bool PlayerPrefs::ParseInto(const std::string& text) { return ParseValues(text, S().values, true); }

std::optional<int> PlayerPrefs::StoredInt(const std::string& key) {
  std::string text;
  std::map<std::string, Value> values;
  if (!AtomicFile::Read(FilePath(), text) || !ParseValues(text, values, false)) return std::nullopt;
  auto it = values.find(key);
  if (it == values.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
  return std::get<int>(it->second);
}

int PlayerPrefs::FailedSaves() { return failedSaves.load(std::memory_order_relaxed); }

void PlayerPrefs::SetInt(const std::string& key, int value) { Set(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  auto& v = Loaded().values;
  auto it = v.find(key);
  if (it == v.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  auto& v = Loaded().values;
  auto it = v.find(key);
  if (it == v.end()) return defaultValue;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  auto& v = Loaded().values;
  auto it = v.find(key);
  if (it == v.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) { return Loaded().values.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
  if (Loaded().values.erase(key)) MarkDirty(S());
}

void PlayerPrefs::DeleteAll() {
  Store& s = Loaded();
  if (!s.values.empty()) MarkDirty(s);
  s.values.clear();
}

bool PlayerPrefs::Save() {
  Store& s = S();
  // The write under way and any copy still waiting are written first, so what this returns
  // covers every change made so far.
  Writer().Drain();
  Collect(s);
  if (!s.loaded || !s.dirty) return true;
  const auto result = Writer().WriteNow(FilePath(), Snapshot(s));
  s.latest = result.ticket;
  NoteWrite(s, result.ok, result.error);
  if (!result.ok) MarkDirty(s);
  return result.ok;
}

void PlayerPrefs::SaveInBackground() {
  Store& s = S();
  Collect(s);
  if (!s.loaded || !s.dirty) return;
  // The copy of the values is all the frame pays for; the worker turns it into the file's text.
  s.dirty = false;
  s.latest = Writer().PostMade(FilePath(), [values = s.values] { return Serialize(values); });
}

void PlayerPrefs::Update() {
  Store& s = S();
  Collect(s);
  if (s.dirty && Time::realtimeSinceStartup() - s.dirtySince >= kSaveDelaySeconds - 1e-6) SaveInBackground();
}

void PlayerPrefs::WaitForWrites() {
  Writer().Drain();
  Collect(S());
}

bool PlayerPrefs::SavePending() {
  // Asked before the results are taken in: a write that is no longer busy has reported.
  const bool busy = Writer().Busy();
  Collect(S());
  return S().dirty || busy;
}

std::string PlayerPrefs::FilePath() { return Application::persistentDataPath() + kFileName; }

void PlayerPrefs::Unload() {
  // Copies already handed to the writer are written; changes not yet handed over are dropped.
  Writer().Drain();
  Writer().TakeResults();
  Store& s = S();
  s = Store{};
}

}  // namespace engine
