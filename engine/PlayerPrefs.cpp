#include "engine/PlayerPrefs.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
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
  double dirtySince = 0;          // real time of the first change not yet handed to a write
  std::uint64_t latest = 0;       // ticket of the newest copy handed to the writer
  std::set<std::string> failing;  // the errors of the failed writes since the last good one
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
  if (s.failing.insert(error).second) Log::Error("preference store not saved: " + error);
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

// One entry of a store file as the parse left it: its type's text and its value, each the
// last of its name in the entry.
struct Field {
  enum class Kind { Absent, String, Signed, Unsigned, Floating, Other } kind = Kind::Absent;
  std::string text;
  std::int64_t signedValue = 0;
  std::uint64_t unsignedValue = 0;
  double floating = 0;

  bool isNumber() const { return kind == Kind::Signed || kind == Kind::Unsigned || kind == Kind::Floating; }
  double AsDouble() const {
    return kind == Kind::Signed     ? static_cast<double>(signedValue)
           : kind == Kind::Unsigned ? static_cast<double>(unsignedValue)
                                    : floating;
  }
  std::string Dump() const {
    return kind == Kind::Signed     ? nlohmann::json(signedValue).dump()
           : kind == Kind::Unsigned ? nlohmann::json(unsignedValue).dump()
                                    : nlohmann::json(floating).dump();
  }
};
struct Entry {
  bool isObject = false;
  Field type;
  Field value;
};

// Collects the entries of a store file as the parser reads it, with no document built in
// between: the file is read at every start, before the first frame. A name repeated at the top
// level or inside an entry keeps its last occurrence, as a parsed document would.
class EntryReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::map<std::string, Entry> entries;
  bool rootIsObject = false;

  bool null() override { return Scalar(Field{}); }
  bool boolean(bool) override { return Scalar(Field{}); }
  bool number_integer(number_integer_t v) override {
    Field f;
    f.kind = Field::Kind::Signed;
    f.signedValue = v;
    return Scalar(f);
  }
  bool number_unsigned(number_unsigned_t v) override {
    Field f;
    f.kind = Field::Kind::Unsigned;
    f.unsignedValue = v;
    return Scalar(f);
  }
  bool number_float(number_float_t v, const string_t&) override {
    Field f;
    f.kind = Field::Kind::Floating;
    f.floating = v;
    return Scalar(f);
  }
  bool string(string_t& v) override {
    Field f;
    f.kind = Field::Kind::String;
    f.text = std::move(v);
    return Scalar(f);
  }
  bool binary(binary_t&) override { return Scalar(Field{}); }
  bool start_object(std::size_t) override {
    if (depth_ == 0) {
      rootIsObject = true;
    } else if (depth_ == 1) {
      Entry& e = entries[key_] = Entry{};
      e.isObject = true;
      entry_ = &e;
    } else if (depth_ == 2) {
      Other();
    }
    ++depth_;
    return true;
  }
  bool key(string_t& k) override {
    if (depth_ == 1) key_ = std::move(k);
    if (depth_ == 2) field_ = k == "type" ? &entry_->type : k == "value" ? &entry_->value : nullptr;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ == 1) entries[key_] = Entry{};
    if (depth_ == 2) Other();
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool Scalar(const Field& f) {
    if (depth_ == 1) entries[key_] = Entry{};  // a bare value where an entry belongs
    if (depth_ == 2 && field_ != nullptr) *field_ = f;
    return true;
  }
  void Other() {
    if (field_ != nullptr) {
      *field_ = Field{};
      field_->kind = Field::Kind::Other;
    }
  }

  int depth_ = 0;
  std::string key_;
  Entry* entry_ = nullptr;
  Field* field_ = nullptr;
};

// Reads a store file's entries into `values`. An entry that is not of the store's form, or a
// number its type cannot hold, is dropped; with `report` each dropped entry is logged.
bool ParseValues(const std::string& text, std::map<std::string, Value>& values, bool report) {
  values.clear();
  EntryReader reader;
  if (!nlohmann::json::sax_parse(text, &reader) || !reader.rootIsObject) return false;
  for (auto& [key, entry] : reader.entries) {
    auto drop = [&, &key = key](const std::string& why) {
      if (report) Log::Error("preference store: \"" + key + "\" dropped as unreadable: " + why);
    };
    if (!entry.isObject) {
      drop("not an entry of the store");
      continue;
    }
    const Field& type = entry.type;
    const Field& value = entry.value;
    if (type.kind == Field::Kind::Absent || value.kind == Field::Kind::Absent || type.kind != Field::Kind::String) {
      drop("no type or value");
      continue;
    }
    const std::string& t = type.text;
    if (t == "int" && (value.kind == Field::Kind::Signed || value.kind == Field::Kind::Unsigned)) {
      // A large unsigned number must not wrap into a small signed one.
      const bool fits = value.kind == Field::Kind::Unsigned
                            ? value.unsignedValue <= INT32_MAX
                            : value.signedValue >= INT32_MIN && value.signedValue <= INT32_MAX;
      if (fits) {
        values[key] = static_cast<int>(
            value.kind == Field::Kind::Unsigned ? static_cast<std::int64_t>(value.unsignedValue) : value.signedValue);
      } else {
        drop(value.Dump() + " is out of range for an int");
      }
    } else if (t == "float" && value.isNumber()) {
      const double d = value.AsDouble();
      if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
        values[key] = static_cast<float>(d);
      } else {
        drop(value.Dump() + " is out of range for a float");
      }
    } else if (t == "string" && value.kind == Field::Kind::String) {
      values[key] = std::move(entry.value.text);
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
