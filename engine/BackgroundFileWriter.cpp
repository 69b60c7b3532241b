#include "engine/BackgroundFileWriter.h"

#include <pthread.h>

#include <algorithm>
#include <new>

#include "engine/AtomicFile.h"

namespace engine {
namespace {

// Every writer alive, for the fork handlers.
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::vector<BackgroundFileWriter*>& Registry() {
  static std::vector<BackgroundFileWriter*> writers;
  return writers;
}

// Results nobody collects are dropped past this many, oldest first.
constexpr std::size_t kKeptResults = 64;

}  // namespace

BackgroundFileWriter::BackgroundFileWriter() {
  static std::once_flag installed;
  std::call_once(installed, [] { ::pthread_atfork(&PrepareFork, &ParentAfterFork, &ChildAfterFork); });
  std::lock_guard lock(RegistryMutex());
  Registry().push_back(this);
}

BackgroundFileWriter::~BackgroundFileWriter() {
  {
    std::lock_guard lock(RegistryMutex());
    std::erase(Registry(), this);
  }
  std::thread* worker = nullptr;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    worker = worker_;
    worker_ = nullptr;
  }
  wake_.notify_all();
  // The worker writes what still waits before it ends.
  if (worker) {
    worker->join();
    delete worker;
  }
  Drain();
}

std::uint64_t BackgroundFileWriter::Post(std::string path, std::string content) {
  return Queue(Job{0, std::move(path), std::move(content), nullptr});
}

std::uint64_t BackgroundFileWriter::PostMade(std::string path, std::function<std::string()> make) {
  return Queue(Job{0, std::move(path), std::string(), std::move(make)});
}

std::uint64_t BackgroundFileWriter::Queue(Job job) {
  const std::string& path = job.path;
  std::unique_lock lock(mutex_);
  if (waiting_ && waiting_->path != path) {
    // Content for another file is never dropped: it is written here first.
    lock.unlock();
    Drain();
    lock.lock();
  }
  const std::uint64_t ticket = nextTicket_++;
  job.ticket = ticket;
  waiting_ = std::move(job);
  if (!worker_) worker_ = new std::thread([this] { Run(); });
  lock.unlock();
  wake_.notify_one();
  return ticket;
}

BackgroundFileWriter::Result BackgroundFileWriter::WriteNow(const std::string& path, const std::string& content) {
  std::lock_guard write(writing_);
  std::optional<Job> older;
  Job job;
  {
    std::lock_guard lock(mutex_);
    older.swap(waiting_);
    job = Job{nextTicket_++, path, content, nullptr};
  }
  if (older && older->path != path) Perform(*older, true);
  return Perform(job, false);
}

void BackgroundFileWriter::Drain() {
  std::lock_guard write(writing_);
  std::optional<Job> job;
  {
    std::lock_guard lock(mutex_);
    job.swap(waiting_);
  }
  if (job) Perform(*job, true);
}

std::vector<BackgroundFileWriter::Result> BackgroundFileWriter::TakeResults() {
  std::lock_guard lock(mutex_);
  std::vector<Result> out;
  out.swap(results_);
  return out;
}

bool BackgroundFileWriter::Busy() {
  std::lock_guard lock(mutex_);
  return writingNow_ || waiting_.has_value();
}

void BackgroundFileWriter::Run() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || waiting_.has_value(); });
      if (stop_ && !waiting_) return;
    }
    std::lock_guard write(writing_);
    std::optional<Job> job;
    {
      std::lock_guard lock(mutex_);
      job.swap(waiting_);
      writingNow_ = job.has_value();
    }
    // Taken meanwhile by WriteNow or Drain on another thread.
    if (!job) continue;
    Perform(*job, true);
    std::lock_guard lock(mutex_);
    writingNow_ = false;
  }
}

BackgroundFileWriter::Result BackgroundFileWriter::Perform(const Job& job, bool report) {
  Result result;
  result.ticket = job.ticket;
  std::string made;
  if (job.make) made = job.make();
  const auto written = AtomicFile::Write(job.path, job.make ? made : job.content);
  result.ok = written.ok();
  result.error = written.error();
  if (report) {
    std::lock_guard lock(mutex_);
    if (results_.size() >= kKeptResults) results_.erase(results_.begin());
    results_.push_back(result);
  }
  return result;
}

// Before a fork every writer is held between writes, so the child finds no mutex taken by a
// thread it does not have.
void BackgroundFileWriter::PrepareFork() {
  RegistryMutex().lock();
  for (BackgroundFileWriter* w : Registry()) {
    w->writing_.lock();
    w->mutex_.lock();
  }
}

void BackgroundFileWriter::ParentAfterFork() {
  for (BackgroundFileWriter* w : Registry()) {
    w->mutex_.unlock();
    w->writing_.unlock();
  }
  RegistryMutex().unlock();
}

void BackgroundFileWriter::ChildAfterFork() {
  for (BackgroundFileWriter* w : Registry()) {
    // The parent's worker does not exist here: its handle is dropped unjoined, and the
    // condition it waited on is made anew over the old one, whose state still counts that
    // waiter (destroying it would wait for the waiter to leave).
    w->worker_ = nullptr;
    w->writingNow_ = false;
    new (&w->wake_) std::condition_variable();
    w->mutex_.unlock();
    w->writing_.unlock();
  }
  RegistryMutex().unlock();
}

}  // namespace engine
