#pragma once
// GameData.dat on disk: reads one record with the size and file-kind checks a hostile file
// needs, and replaces it so that a crash at any moment leaves the old record or the new one.

#include "data/GameData.h"
#include "data/GameDataNrbfReader.h"
#include "data/GameDataNrbfWriter.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTime.h"
#include "engine/Result.h"

class GameDataFile {
 public:
  // The largest file a record within the record's bounds takes; a larger one is refused
  // before it is read.
  static constexpr std::size_t kMaxFileSize = GameData::kMaxFileBytes;

  enum class ReadStatus { Ok, Missing, Unreadable, Truncated, ForeignClass, Corrupt };

  struct ReadResult {
    std::optional<GameData> record;
    ReadStatus status = ReadStatus::Missing;
    std::string message;
  };

  static ReadResult Read(const std::string& path);

  // How many moved-aside files of one kind are kept beside the save file.
  static constexpr int kKeptAside = 3;
  // The word a moved-aside file's name gives for why it could not be used ("unreadable",
  // "truncated", "foreign", "corrupt"); "" for Ok and Missing.
  static std::string_view AsideKind(ReadStatus status);
  // Renames the file (or whatever stands) at `path` to "NAME.KIND-yyyyMMddTHHmmss" beside it,
  // `when` being the time in UTC, with "-2", "-3", ... above every repeat number that second
  // already has, so that names are never reused and sort in the order the copies were made.
  // Then removes the oldest of that kind beyond kKeptAside: by stamp and repeat number, those
  // stamped later than `when` (made while the clock was ahead) counting as older than the
  // rest, so the copy just made is always kept. Returns the new path, or why the rename
  // failed and `path` is as it was.
  static engine::Result<std::string> MoveAside(const std::string& path, std::string_view kind, engine::DateTime when);

  // Writes the record to a temporary file beside `path`, flushes it to the disk, renames it
  // over `path` and flushes the folder (the engine's AtomicFile), creating the folder if need
  // be. On failure `path` is left as it was and the error says why. A file that already holds
  // the same bytes is kept and only flushed.
  static engine::Result<void> Write(const std::string& path, const GameData& data,
                                    const GameDataNrbfWriter::Options& options);
  static engine::Result<void> Write(const std::string& path, const GameData& data);
};
