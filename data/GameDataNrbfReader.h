#pragma once
// Decodes the record stored in GameData.dat, the .NET binary formatter's format (MS-NRBF).
// The bytes are hostile input: nothing is allocated before its length is checked against
// the bytes left, no type is looked up by name, and every fault ends in "no record".

#include "data/GameData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class GameDataNrbfReader {
 public:
  enum class Failure {
    None,
    Truncated,     // the bytes end before the record does
    ForeignClass,  // a well-formed file whose root object is not a GameData
    Corrupt,       // anything else the record's layout does not allow
  };

  struct Result {
    std::optional<GameData> record;
    Failure failure = Failure::None;
    std::string message;  // what went wrong, for logs and the save-file tool
  };

  static Result Read(std::span<const std::uint8_t> bytes);
};
