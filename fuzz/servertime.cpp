// The server-time answer: any text gives a real date and time or none, and a date read
// back through its own form gives itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hub/ServerTimeText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (auto when = ServerTimeText::Parse(text)) {
    auto again = ServerTimeText::Parse(when->Format("dd-MM-yyyy#HH:mm:ss"));
    if (!again || *again != *when) std::abort();
  }
  return 0;
}
