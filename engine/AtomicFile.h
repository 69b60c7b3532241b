#pragma once
// Whole-file reads and crash-safe writes: a reader finds the old content or the new, never
// a mix.

#include <string>

#include "engine/Result.h"

namespace engine {

class AtomicFile {
 public:
  // Reads the whole file; false when it cannot be opened or read.
  static bool Read(const std::string& path, std::string& out);
  // Writes to a temporary file in the same folder, flushes it to disk, renames it over the
  // target and flushes the folder. On failure the old file stays and the error says why.
  static Result<void> Write(const std::string& path, const std::string& content);
  // As Write, except that a regular file that already holds exactly these bytes is kept: it and
  // its folder are only flushed, which costs little when they are already on disk. Save points
  // that change nothing then cost a read instead of a new file and two full flushes.
  static Result<void> WriteIfChanged(const std::string& path, const std::string& content);
  // Removes the temporary files a write into `path` left behind when the process was killed in
  // it (".NAME.XXXXXX" beside the file). Only those older than this process are taken, so a
  // write under way is never disturbed; with `Leftovers::AlsoThisProcess`, for a file whose
  // writes are all made on the caller's thread and so never under way at the call, also those
  // of this process whose six letters are what the temporary's name is made of. Returns how
  // many went.
  enum class Leftovers { BeforeThisProcess, AlsoThisProcess };
  static int RemoveLeftovers(const std::string& path, Leftovers which = Leftovers::BeforeThisProcess);
  // Creates the folder and its parents.
  static bool EnsureDirectory(const std::string& path);
};

}  // namespace engine
