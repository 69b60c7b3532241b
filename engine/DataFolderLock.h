#pragma once
// One program per data folder: an advisory lock on the folder itself, held for the life of the
// process (or of this object) and released by the kernel however the process ends. The lock
// file in the folder only tells people (and a second program's message) which process it is.

#include <string>

namespace engine {

class DataFolderLock {
 public:
  enum class Status {
    Held,      // the folder is ours and files can be made in it
    InUse,     // another process holds the lock
    Unusable,  // the folder cannot be created or written
  };
  struct Outcome {
    Status status = Status::Unusable;
    std::string message;  // names the folder and says why, when not held
  };

  // The name of the file inside the folder that holds the process id.
  static constexpr const char* kFileName = "deadlane.lock";

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Creates the folder and its parents if needed, takes the lock without waiting, checks that
  // new files can be made in the folder (as every atomic save does) and writes the process id.
  Outcome Acquire(const std::string& folder);
  // As Acquire for a program that writes into a folder only if no game uses it: the lock is
  // taken and nothing is created or written; a folder that does not exist is Held with nothing
  // taken.
  Outcome AcquireIfPresent(const std::string& folder);
  // Gives the lock back; a held lock also goes with this object or the process.
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  Outcome Lock(const std::string& folder, bool create);
  int fd_ = -1;
};

}  // namespace engine
