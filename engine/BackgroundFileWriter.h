#pragma once
// Writes whole files atomically on a worker thread, one write at a time: content handed over
// while an older copy still waits replaces it, so a burst of changes costs one write.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class BackgroundFileWriter {
 public:
  struct Result {
    std::uint64_t ticket = 0;
    bool ok = false;
    std::string error;  // why a write failed
  };

  BackgroundFileWriter();
  ~BackgroundFileWriter();
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  // Hands content over for the worker to write; returns its ticket (increasing from 1).
  std::uint64_t Post(std::string path, std::string content);
  // The same with the content made by `make` when it is written (on the worker, or on the
  // thread that drains), so the caller pays only for what `make` captures.
  std::uint64_t PostMade(std::string path, std::function<std::string()> make);
  // Writes on the calling thread once the write under way is done. Content still waiting is
  // older than this and is dropped, unless it is for another file, which is written first.
  // The result is returned, not kept for TakeResults.
  Result WriteNow(const std::string& path, const std::string& content);
  // Returns once nothing waits and nothing is being written; waiting content is written on
  // the calling thread, so this never depends on the worker.
  void Drain();
  // Results of the writes finished since the last call, oldest first.
  std::vector<Result> TakeResults();
  // Whether a write waits or is under way.
  bool Busy();

 private:
  struct Job {
    std::uint64_t ticket = 0;
    std::string path;
    std::string content;
    std::function<std::string()> make;  // when set, makes the content instead
  };

  // Hands a job over to the worker (its ticket is given here).
  std::uint64_t Queue(Job job);
  void Run();
  // Writes the job; the caller holds writing_. The result is kept for TakeResults if asked.
  Result Perform(const Job& job, bool report);
  // A forked child has none of the parent's threads: it starts a worker of its own when needed.
  static void PrepareFork();
  static void ParentAfterFork();
  static void ChildAfterFork();

  std::mutex writing_;  // held for the whole of each write: never two at once
  std::mutex mutex_;    // guards everything below
  std::condition_variable wake_;
  std::optional<Job> waiting_;
  bool writingNow_ = false;
  std::uint64_t nextTicket_ = 1;
  std::vector<Result> results_;
  bool stop_ = false;
  std::thread* worker_ = nullptr;  // a plain pointer so a forked child can drop it unjoined
};

}  // namespace engine
