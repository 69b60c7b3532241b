#pragma once
// The reference configuration documents the publisher's server is set up from.

#include "hub/BaseData.h"
#include "hub/CommonData.h"

class ReferenceConfig {
 public:
  static CommonData DefaultCommonData();
  static BaseData DefaultBaseData();
};
