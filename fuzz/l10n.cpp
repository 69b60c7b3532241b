// The language texts resource: any text loads without harm, and every language answers
// look-ups for the keys it holds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "l10n/TextReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = (engine::Log::SetConsole(false), true);
  (void)quiet;
  Localization::TextReader reader;
  reader.LoadFromText(std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& language : reader.allLanguages) {
    for (const auto& [key, value] : language.keyValuePair) {
      if (language.ValueOfKey(key) != value) std::abort();
    }
    (void)language.ValueOfKey("Network Not Available");
  }
  return 0;
}
