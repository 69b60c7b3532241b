#pragma once
// A boxed Java value handed across the bridge: nothing (null or void), a boolean, a 32- or
// 64-bit integer, a float, a double or a string.

#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

class JavaValue {
 public:
  enum class Kind { Null, Boolean, Int, Long, Float, Double, String };

  JavaValue() = default;
  JavaValue(bool v) : kind_(Kind::Boolean), bool_(v) {}                     // NOLINT: boxing is implicit, as in Java
  JavaValue(std::int32_t v) : kind_(Kind::Int), int_(v) {}                  // NOLINT
  JavaValue(std::int64_t v) : kind_(Kind::Long), long_(v) {}                // NOLINT
  JavaValue(float v) : kind_(Kind::Float), float_(v) {}                     // NOLINT
  JavaValue(double v) : kind_(Kind::Double), double_(v) {}                  // NOLINT
  JavaValue(std::string v) : kind_(Kind::String), string_(std::move(v)) {}  // NOLINT
  JavaValue(const char* v) : JavaValue(std::string(v ? v : "")) {}          // NOLINT

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  // The value when it is of that type, else nullptr.
  template <class T>
  const T* Get() const {
    if constexpr (std::is_same_v<T, bool>)
      return kind_ == Kind::Boolean ? &bool_ : nullptr;
    else if constexpr (std::is_same_v<T, std::int32_t>)
      return kind_ == Kind::Int ? &int_ : nullptr;
    else if constexpr (std::is_same_v<T, std::int64_t>)
      return kind_ == Kind::Long ? &long_ : nullptr;
    else if constexpr (std::is_same_v<T, float>)
      return kind_ == Kind::Float ? &float_ : nullptr;
    else if constexpr (std::is_same_v<T, double>)
      return kind_ == Kind::Double ? &double_ : nullptr;
    else if constexpr (std::is_same_v<T, std::string>)
      return kind_ == Kind::String ? &string_ : nullptr;
    else
      static_assert(!sizeof(T), "not a Java value type");
  }
  // For logs: strings quoted, null as null.
  std::string ToString() const;

  bool operator==(const JavaValue&) const = default;

 private:
  Kind kind_ = Kind::Null;
  // Only the member of the kind is meaningful; the others keep their zero values, so that
  // two values of one kind compare by that member alone.
  bool bool_ = false;
  std::int32_t int_ = 0;
  std::int64_t long_ = 0;
  float float_ = 0;
  double double_ = 0;
  std::string string_;
};

}  // namespace engine
