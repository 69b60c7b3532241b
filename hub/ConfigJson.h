#pragma once
// The JSON form of the configuration records: keys in declared order, enumerations as
// integers; reading ignores unknown keys and leaves absent ones at their initial values.

#include <optional>
#include <string>

#include "hub/BaseData.h"
#include "hub/CommonData.h"

class ConfigJson {
 public:
  static std::string ToJson(const BaseData& data);
  static std::string ToJson(const CommonData& data);
  // A fresh record filled from the document, or nothing when the text is not one JSON
  // object (error says why). Fields of the wrong type keep their initial values.
  static std::optional<BaseData> ParseBaseData(const std::string& text, std::string* error = nullptr);
  static std::optional<CommonData> ParseCommonData(const std::string& text, std::string* error = nullptr);
};
