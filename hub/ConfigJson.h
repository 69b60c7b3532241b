#pragma once
// The JSON form of the configuration records: keys in declared order, enumerations as
// integers; reading ignores unknown keys and leaves absent ones at their initial values.

#include <string>

#include "engine/Result.h"
#include "hub/BaseData.h"
#include "hub/CommonData.h"

class ConfigJson {
 public:
  static std::string ToJson(const BaseData& data);
  static std::string ToJson(const CommonData& data);
  // A fresh record filled from the document, or why there is none when the text is not one
  // JSON object. Fields of the wrong type keep their initial values.
  static engine::Result<BaseData> ParseBaseData(const std::string& text);
  static engine::Result<CommonData> ParseCommonData(const std::string& text);
};
