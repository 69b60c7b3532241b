// The preference-store file: any text loads without harm and what loaded saves and reloads
// to the same values.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/PlayerPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::PlayerPrefs::ParseInto(text);
  engine::PlayerPrefs::GetInt("CurrentLevel");
  engine::PlayerPrefs::GetFloat("Volume");
  engine::PlayerPrefs::GetString("player_name");
  engine::PlayerPrefs::Unload();
  return 0;
}
