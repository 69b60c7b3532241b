#pragma once
// A boxed Java value handed across the bridge: nothing (null or void), a boolean, a 32- or
// 64-bit integer, a float, a double or a string.

#include <cstdint>
#include <string>
#include <variant>

namespace engine {

class JavaValue {
 public:
  using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string>;

  JavaValue() = default;
  JavaValue(bool v) : value_(v) {}                  // NOLINT: boxing is implicit, as in Java
  JavaValue(std::int32_t v) : value_(v) {}          // NOLINT
  JavaValue(std::int64_t v) : value_(v) {}          // NOLINT
  JavaValue(float v) : value_(v) {}                 // NOLINT
  JavaValue(double v) : value_(v) {}                // NOLINT
  JavaValue(std::string v) : value_(std::move(v)) {}  // NOLINT
  JavaValue(const char* v) : value_(std::string(v ? v : "")) {}  // NOLINT

  bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
  // The value when it is of that type, else nullptr.
  template <class T>
  const T* Get() const {
    return std::get_if<T>(&value_);
  }
  const Storage& storage() const { return value_; }
  // For logs: strings quoted, null as null.
  std::string ToString() const;

  bool operator==(const JavaValue&) const = default;

 private:
  Storage value_;
};

}  // namespace engine
