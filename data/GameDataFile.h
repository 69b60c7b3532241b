#pragma once
// GameData.dat on disk: reads one record with the size and file-kind checks a hostile file
// needs, and replaces it so that a crash at any moment leaves the old record or the new one.

#include "data/GameData.h"
#include "data/GameDataNrbfReader.h"
#include "data/GameDataNrbfWriter.h"

#include <cstddef>
#include <string>

class GameDataFile {
public:
    // Far above any record the game writes; a larger file is not one of ours.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    enum class ReadStatus { Ok, Missing, Unreadable, Truncated, ForeignClass, Corrupt };

    struct ReadResult {
        std::optional<GameData> record;
        ReadStatus status = ReadStatus::Missing;
        std::string message;
    };

    static ReadResult Read(const std::string& path);

    // Writes the record to a temporary file beside `path`, flushes it to the disk, renames it
    // over `path` and flushes the folder (the engine's AtomicFile), creating the folder if need
    // be. On failure `path` is left as it was and `error` says why. A file that already holds
    // the same bytes is kept and only flushed.
    static bool Write(const std::string& path, const GameData& data, std::string* error,
                      const GameDataNrbfWriter::Options& options);
    static bool Write(const std::string& path, const GameData& data, std::string* error = nullptr);
};
