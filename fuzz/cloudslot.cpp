// A cloud save slot file of the Play Games stand-in: any text reads without an exception, and
// every slot it accepts writes and reads back equal.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "platform/playgames/DesktopPlayGames.h"

using playgames::DesktopPlayGames;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetConsole(false);
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto stored = DesktopPlayGames::ParseStored(text, "GameName.slot.json");
  if (!stored) return 0;
  const auto again = DesktopPlayGames::ParseStored(DesktopPlayGames::StoredText(*stored), "GameName.slot.json");
  if (!again || !(*again == *stored)) std::abort();
  return 0;
}
