#pragma once
// Opens a file of one of the program's folders for writing in place (appending to it, or
// writing it anew) so that no write leaves the folder: the name is never followed as a link,
// and what was opened must be a plain file that has no other name, on the folder's own file
// system. Files that are replaced whole go through AtomicFile instead, whose rename replaces
// a link rather than writing through it.

#include <string>

#include "engine/Result.h"

namespace engine {

class InPlaceFile {
 public:
  enum class Mode {
    Append,    // writes go to the end
    Truncate,  // emptied once the checks have passed, never before
  };

  // Opens `path` for writing, creating it (mode 0644) when it is missing, close-on-exec.
  // Refused, with the reason in words and nothing written or emptied: a symbolic link in the
  // name's place, anything but a regular file or a device node (a folder, a pipe, a socket), a
  // file with more than one link (its other names may be outside the folder), a file of
  // another file system than its folder. A missing folder is an error as any other (errno ENOENT); the caller
  // decides whether to make it. Returns the descriptor, the caller's to close.
  static Result<int> Open(const std::string& path, Mode mode);

  // Writes all of `bytes` at the descriptor's position (or end); false with errno set when a
  // write fails.
  static bool WriteAll(int fd, const char* bytes, std::size_t size);
};

}  // namespace engine
