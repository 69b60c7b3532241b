/*
 * Converts the configuration records to and from JSON without a hand-written mapping for each.
 * ToValue and FromValue choose a branch by the field's type at compile time, and for a record they
 * call its Visit with a Writer or Reader, which calls them again for every field. Parse and Dump
 * wrap that recursion for a whole document. Adding a field to a record's Visit is enough if its
 * type is one handled here.
 */
#include "hub/ConfigJson.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

struct ProbeVisitor {
  template <class F>
  void operator()(const char*, F&) {}
};

// Any type whose Visit accepts a visitor counts as a record; the probe exists just to ask that
// question at compile time.
template <class T>
constexpr bool kIsRecord = requires(T& t, ProbeVisitor& p) { t.Visit(p); };

// Declared ahead because Writer and ToValue call each other.
template <class T>
Json ToValue(const T& field);

struct Writer {
  Json& out;
  template <class F>
  void operator()(const char* key, F& field) {
    out[key] = ToValue(field);
  }
};

template <class T>
Json ToValue(const T& field) {
  if constexpr (kIsRecord<T>) {
    Json obj = Json::object();
    Writer w{obj};
    // Visit is not const, as reading needs to change the fields; Writer only reads them, so the
    // record stays unchanged.
    const_cast<T&>(field).Visit(w);
    return obj;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(field);
  } else if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T>) {
    return field;
  } else {  // a list
    Json arr = Json::array();
    for (auto& item : field) arr.push_back(ToValue(item));
    return arr;
  }
}

bool ReadInt(const Json& j, std::int64_t& out) {
  if (j.is_number_integer()) {
    out = j.get<std::int64_t>();
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // Accepts 3.0 as 3 but refuses 3.5. The limit lies below 2^53, up to which a double holds
    // every integer exactly.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
      out = static_cast<std::int64_t>(d);
      return true;
    }
  }
  return false;
}

template <class T>
bool FromValue(const Json& j, T& field);

struct Reader {
  const Json& in;
  template <class F>
  void operator()(const char* key, F& field) {
    auto it = in.find(key);
    if (it == in.end()) return;
    // Read into a fresh value first, so a failure partway cannot leave the field half changed.
    F value{};
    // A field of the wrong type keeps its initial value rather than sinking the document.
    if (FromValue(*it, value)) field = std::move(value);
  }
};

template <class T>
bool FromValue(const Json& j, T& field) {
  if constexpr (kIsRecord<T>) {
    if (!j.is_object()) return false;
    Reader r{j};
    field.Visit(r);
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return false;
    field = j.get<bool>();
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // Checked before the cast, because converting a double beyond float's range is undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    field = static_cast<float>(d);
    return true;
  } else if constexpr (std::is_same_v<T, int> || std::is_enum_v<T>) {
    std::int64_t v = 0;
    // Refuses rather than wraps: 2147483648 is one past the largest int, so the field keeps its
    // initial value.
    if (!ReadInt(j, v) || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max()) {
      return false;
    }
    field = static_cast<T>(v);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return false;
    field = j.get<std::string>();
    return true;
  } else {  // a list: an item of the wrong type makes the whole list keep its initial value
    if (!j.is_array()) return false;
    T list;
    list.reserve(j.size());
    for (auto& item : j) {
      typename T::value_type value{};
      if (!FromValue(item, value)) return false;
      list.push_back(std::move(value));
    }
    field = std::move(list);
    return true;
  }
}

template <class T>
engine::Result<T> Parse(const std::string& text) {
  // With exceptions off, bad text yields a discarded value, tested next.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) return engine::Error("not a JSON document");
  if (!doc.is_object()) return engine::Error("the document is not a JSON object");
  T record;
  Reader r{doc};
  record.Visit(r);
  return record;
}

template <class T>
std::string Dump(const T& record) {
  // Compact, on one line, with non-ASCII text left unescaped; invalid UTF-8 is replaced instead of
  // throwing.
  return ToValue(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string ConfigJson::ToJson(const BaseData& data) { return Dump(data); }
std::string ConfigJson::ToJson(const CommonData& data) { return Dump(data); }

engine::Result<BaseData> ConfigJson::ParseBaseData(const std::string& text) { return Parse<BaseData>(text); }

engine::Result<CommonData> ConfigJson::ParseCommonData(const std::string& text) { return Parse<CommonData>(text); }
