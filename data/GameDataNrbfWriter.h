#pragma once
// Encodes a GameData in the .NET binary formatter's format (MS-NRBF), record for record as
// the formatter writes it, so that builds using the formatter read our files and we theirs.

#include "data/GameData.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class GameDataNrbfWriter {
 public:
  // The assembly that declares GameData in the game's build.
  static constexpr std::string_view kLibraryName =
      "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

  struct Options {
    std::string_view libraryName = kLibraryName;
    // Slots of each list's items array; fewer than the list's length are ignored. By default
    // the capacity the list would have reached by adding its texts one by one.
    std::optional<std::int32_t> listCapacity;
  };

  // Replaces `out` with the file's bytes. False (and `out` empty) when a text or list is
  // longer than the format can count.
  static bool Write(const GameData& data, std::vector<std::uint8_t>& out, const Options& options);
  static std::optional<std::vector<std::uint8_t>> Write(const GameData& data, const Options& options);
  static std::optional<std::vector<std::uint8_t>> Write(const GameData& data);
};
