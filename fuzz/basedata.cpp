// The configuration document from the publisher's server: any text either fails cleanly or
// gives a record whose JSON form reads back to the same record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hub/ConfigJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (auto record = ConfigJson::ParseBaseData(text)) {
    std::string written = ConfigJson::ToJson(*record);
    auto again = ConfigJson::ParseBaseData(written);
    if (!again || ConfigJson::ToJson(*again) != written) std::abort();
  }
  if (auto common = ConfigJson::ParseCommonData(text)) {
    std::string written = ConfigJson::ToJson(*common);
    auto again = ConfigJson::ParseCommonData(written);
    if (!again || ConfigJson::ToJson(*again) != written) std::abort();
  }
  return 0;
}
