#include "data/GameData.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <ctime>
#include <limits>

#include "data/GameDataMembers.h"

namespace {

using OrderedJson = nlohmann::ordered_json;
using Json = nlohmann::json;

// Clamps instead of wrapping. A sum can overflow only when both operands have the same sign, so
// the sign of `b` alone tells which limit was passed: the maximum plus 1 stays the maximum, the
// minimum plus -1 stays the minimum.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return sum;
}

// Absent and empty texts both come out as "", and ReadText turns that into a present empty text. A
// record with absent texts therefore does not compare equal to itself after a round trip through
// JSON.
OrderedJson Text(const std::optional<std::string>& text) { return text ? *text : std::string(); }

OrderedJson List(const std::optional<std::vector<std::string>>& list) {
  // Created explicitly as an array, because a default-constructed JSON value with nothing pushed
  // into it would be written as null.
  OrderedJson array = OrderedJson::array();
  if (list) {
    for (const auto& item : *list) {
      array.push_back(item);
    }
  }
  return array;
}

// The pointer refers into `object` and is valid only while that document lives unchanged.
const Json* Find(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

void ReadBool(const Json& object, const char* key, bool& field) {
  if (const Json* value = Find(object, key); value && value->is_boolean()) {
    field = value->get<bool>();
  }
}

void ReadInt(const Json& object, const char* key, std::int32_t& field) {
  const Json* value = Find(object, key);
  if (!value) {
    return;
  }
  // The parser stores non-negative integers as unsigned and negative ones as signed, and
  // is_number_integer() is true for both, so the unsigned case has to be tested first. 2147483648
  // is out of range and leaves the field alone, as does a fraction such as 3.0.
  if (value->is_number_unsigned()) {
    auto n = value->get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      field = static_cast<std::int32_t>(n);
    }
  } else if (value->is_number_integer()) {
    auto n = value->get<std::int64_t>();
    if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
      field = static_cast<std::int32_t>(n);
    }
  }
}

void ReadText(const Json& object, const char* key, std::optional<std::string>& field) {
  if (const Json* value = Find(object, key); value && value->is_string()) {
    field = value->get<std::string>();
  }
}

void ReadList(const Json& object, const char* key, std::optional<std::vector<std::string>>& field) {
  const Json* value = Find(object, key);
  if (!value || !value->is_array()) {
    return;
  }
  // Collected aside so that an unsuitable element leaves the whole field untouched: ["a",null]
  // gives "a" and "", while ["a",5] changes nothing.
  std::vector<std::string> items;
  items.reserve(value->size());
  for (const auto& item : *value) {
    if (item.is_string()) {
      items.push_back(item.get<std::string>());
    } else if (item.is_null()) {
      // A list element without text reads back as "", as the JSON form writes it.
      items.emplace_back();
    } else {
      return;
    }
  }
  field = std::move(items);
}

}  // namespace

GameData::JsonDateTime GameData::JsonDateTime::FromDateTime(engine::DateTime time, Kind kind) {
  std::int64_t ticks = time.ticks;
  if (kind == Kind::Local) {
    using namespace std::chrono;
    // The clock reading as calendar fields, for the C library's zone rules.
    const std::int64_t dayNumber =
        ticks >= 0 ? ticks / engine::DateTime::kTicksPerDay : -((-ticks - 1) / engine::DateTime::kTicksPerDay) - 1;
    // The day number is rounded towards minus infinity, which keeps this within 0 to 86399 even
    // for negative ticks: tick -1 falls on day -1 at second 86399.
    const std::int64_t secondOfDay =
        (ticks - dayNumber * engine::DateTime::kTicksPerDay) / engine::DateTime::kTicksPerSecond;
    const year_month_day date{sys_days(year{1} / January / 1) + days(dayNumber)};
    std::tm fields{};
    fields.tm_year = static_cast<int>(date.year()) - 1900;
    fields.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    fields.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    fields.tm_hour = static_cast<int>(secondOfDay / 3600);
    fields.tm_min = static_cast<int>(secondOfDay / 60 % 60);
    fields.tm_sec = static_cast<int>(secondOfDay % 60);
    // A negative flag makes mktime decide from the zone rules whether daylight saving applies on
    // that date.
    fields.tm_isdst = -1;
    // An impossible week day serves as the success mark, since mktime's error result of -1 is also
    // the valid time one second before 1970.
    fields.tm_wday = -1;
    const std::time_t utcSeconds = std::mktime(&fields);
    // mktime fills in the week day only when it succeeds; otherwise keep the reading as it is.
    if (fields.tm_wday != -1) {
      // The same clock reading counted as if it were UTC, so that its distance from mktime's
      // result is the zone shift. At two hours ahead of UTC, a reading of 12:00 gives -7200
      // seconds. Adding only this shift to the ticks preserves the fraction of a second, which the
      // calendar fields cannot hold.
      const std::int64_t readingSeconds =
          (sys_days(date) - sys_days(year{1970} / January / 1)).count() * 86'400 + secondOfDay;
      ticks = SaturatingAdd(
          ticks, (static_cast<std::int64_t>(utcSeconds) - readingSeconds) * engine::DateTime::kTicksPerSecond);
    }
  }
  return JsonDateTime{SaturatingAdd(ticks, -kFileTimeEpoch)};
}

std::optional<engine::DateTime> GameData::JsonDateTime::ToDateTime() const {
  // Both bounds are checked on the stored scale before the epoch is added, so the addition below
  // cannot overflow.
  if (value < -kFileTimeEpoch || value > kMaxDateTimeTicks - kFileTimeEpoch) return std::nullopt;
  return engine::DateTime{value + kFileTimeEpoch};
}

std::string GameData::JsonDateTime::ToJson() const {
  // The longest 64-bit value, sign included, takes 20 characters, so the conversion cannot run out
  // of room.
  char digits[24];
  auto [end, ec] = std::to_chars(std::begin(digits), std::end(digits), value);
  (void)ec;
  std::string text = "{\"value\":";
  text.append(digits, end);
  text += '}';
  return text;
}

std::optional<GameData::JsonDateTime> GameData::JsonDateTime::FromJson(std::string_view text) {
  const Json document = Json::parse(text.begin(), text.end(), nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    return std::nullopt;
  }
  JsonDateTime result;
  const Json* value = Find(document, "value");
  if (!value) {
    return result;
  }
  if (value->is_number_unsigned()) {
    auto n = value->get<std::uint64_t>();
    // Rejected rather than wrapped: 9223372036854775808 would otherwise turn into a negative tick
    // count.
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    result.value = static_cast<std::int64_t>(n);
  } else if (value->is_number_integer()) {
    result.value = value->get<std::int64_t>();
  } else {
    // Reached by null, texts and fractions, and also by integers too large for 64 bits, which the
    // parser stores as floating point. An explicit null is thus refused, unlike a missing key.
    return std::nullopt;
  }
  return result;
}

std::string GameData::ToJson(bool asciiOnly) const {
  OrderedJson json = OrderedJson::object();
  for (const GameDataMember& m : GameDataMembers::kAll) {
    if (!m.inJson) continue;
    const std::string key(m.name);
    switch (m.kind) {
      case GameDataMember::Kind::Bool: json[key] = this->*m.flag; break;
      case GameDataMember::Kind::Text: json[key] = Text(this->*m.text); break;
      case GameDataMember::Kind::Int: json[key] = this->*m.number; break;
      case GameDataMember::Kind::List: json[key] = List(this->*m.list); break;
    }
  }
  // Texts set by code may hold stray bytes; they come out as U+FFFD rather than an exception.
  return json.dump(-1, ' ', asciiOnly, OrderedJson::error_handler_t::replace);
}

std::optional<GameData> GameData::FromJson(std::string_view text) {
  const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    return std::nullopt;
  }
  GameData data;
  for (const GameDataMember& m : GameDataMembers::kAll) {
    if (!m.inJson) continue;
    const std::string key(m.name);
    switch (m.kind) {
      case GameDataMember::Kind::Bool: ReadBool(json, key.c_str(), data.*m.flag); break;
      case GameDataMember::Kind::Text: ReadText(json, key.c_str(), data.*m.text); break;
      case GameDataMember::Kind::Int: ReadInt(json, key.c_str(), data.*m.number); break;
      case GameDataMember::Kind::List: ReadList(json, key.c_str(), data.*m.list); break;
    }
  }
  return data;
}
