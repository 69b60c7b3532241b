// Feeds arbitrary bytes to the save-file reader. Besides the sanitizers, it checks that every
// record the reader accepts survives our writer and the JSON form unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "data/GameData.h"
#include "data/GameDataNrbfReader.h"
#include "data/GameDataNrbfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const GameDataNrbfReader::Result result = GameDataNrbfReader::Read(std::span<const std::uint8_t>(data, size));
  if (!result.record) {
    if (result.failure == GameDataNrbfReader::Failure::None || result.message.empty()) std::abort();
    return 0;
  }
  const auto bytes = GameDataNrbfWriter::Write(*result.record);
  if (!bytes) std::abort();
  const GameDataNrbfReader::Result again = GameDataNrbfReader::Read(*bytes);
  if (!again.record || !(*again.record == *result.record)) std::abort();

  const std::string json = result.record->ToJson();
  const auto parsed = GameData::FromJson(json);
  if (!parsed || parsed->ToJson() != json) std::abort();
  return 0;
}
