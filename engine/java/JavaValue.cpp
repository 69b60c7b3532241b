/*
 * Renders a boxed value as log text with marks that tell most kinds apart: 5 for an Int, 5L for a
 * Long, 1.500000f for a Float.
 */
#include "engine/java/JavaValue.h"

namespace engine {

std::string JavaValue::ToString() const {
  switch (kind_) {
    case Kind::Null: return "null";
    case Kind::Boolean: return bool_ ? "true" : "false";
    case Kind::Int: return std::to_string(int_);
    case Kind::Long: return std::to_string(long_) + "L";
    case Kind::Float: return std::to_string(float_) + "f";
    case Kind::Double: return std::to_string(double_);
    case Kind::String: return "\"" + string_ + "\"";
  }
  return "null";
}

}  // namespace engine
