#include "engine/WebRequestWorker.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "engine/WebTransfer.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using Result = WebRequest::Result;
using Outcome = WebTransfer::Outcome;

constexpr long kMaxRedirects = 10;
constexpr int kIdlePollMs = 1000;
constexpr const char* kCannotStart = "Cannot start the web worker";

Outcome Failure(Result result, std::string error, long code = 0) {
  Outcome outcome;
  outcome.result = result;
  outcome.code = code;
  outcome.error = std::move(error);
  return outcome;
}

std::atomic<int> fileWriteFailures{0};

// A download whose body could not be put on the disk (a full disk, a folder that refuses it).
Outcome FileWriteFailure(std::string error, long code = 0) {
  fileWriteFailures.fetch_add(1, std::memory_order_relaxed);
  return Failure(Result::DataProcessingError, std::move(error), code);
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (text.size() < n) {
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = static_cast<unsigned char>(text[i]);
    const auto b = static_cast<unsigned char>(prefix[i]);
    if (std::tolower(a) != std::tolower(b)) {
      return false;
    }
  }
  return true;
}

// The local file behind file://PATH or jar:file://ARCHIVE!/ENTRY. On a desktop the app package is
// a plain folder, so ARCHIVE!/ENTRY is the file ENTRY inside the folder ARCHIVE. Returns nullopt
// for addresses that are not local; `error` is set when a local address is malformed.
std::optional<std::string> LocalPath(const std::string& url, std::string& error) {
  if (StartsWithNoCase(url, "jar:file://")) {
    const std::string rest = url.substr(std::strlen("jar:file://"));
    const std::size_t bang = rest.rfind("!/");
    if (bang == std::string::npos || bang == 0) {
      error = "Malformed asset address: " + url;
      return std::string();
    }
    return rest.substr(0, bang) + "/" + rest.substr(bang + 2);
  }
  if (StartsWithNoCase(url, "file://")) {
    std::string path = url.substr(std::strlen("file://"));
    if (path.empty()) {
      error = "Malformed file address: " + url;
    }
    return path;
  }
  return std::nullopt;
}

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// The temporary file sits beside the target so that the final rename stays on one file system.
bool OpenTemp(WebTransfer& transfer, std::string& error) {
  std::string name = transfer.downloadPath + ".part-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = "Cannot create file " + transfer.downloadPath + ": " + ErrnoText(errno);
    return false;
  }
  ::fchmod(fd, 0644);
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    error = "Cannot create file " + transfer.downloadPath + ": " + ErrnoText(errno);
    ::close(fd);
    ::unlink(name.c_str());
    return false;
  }
  transfer.file = file;
  transfer.tempPath = std::move(name);
  return true;
}

// Returns 0 or the errno of the first failure; the data must be on disk before the rename.
int CloseTemp(WebTransfer& transfer) {
  if (transfer.file == nullptr) {
    return 0;
  }
  int failure = 0;
  if (std::fflush(transfer.file) != 0) {
    failure = errno;
  }
  if (failure == 0 && ::fsync(::fileno(transfer.file)) != 0) {
    failure = errno;
  }
  if (std::fclose(transfer.file) != 0 && failure == 0) {
    failure = errno;
  }
  transfer.file = nullptr;
  return failure;
}

std::string WriteError(const WebTransfer& transfer, int error) {
  return "Cannot write file " + transfer.downloadPath + ": " + ErrnoText(error);
}

// Publishes a download's outcome; the rename happens under the outcome lock so that a concurrent
// Abort either wins before it (nothing at the path changes) or loses after it.
void FinishDownload(WebTransfer& transfer, Outcome outcome) {
  // Looked at before taking the lock: the check may read the whole file.
  if (outcome.result == Result::Success && transfer.accept && !transfer.done() && !transfer.accept(transfer.tempPath)) {
    outcome = Failure(Result::DataProcessingError, "Downloaded file refused: " + transfer.url, outcome.code);
  }
  // A failed download's temporary goes before the failure is published, so that a download
  // seen done has left nothing behind.
  if (outcome.result != Result::Success && !transfer.tempPath.empty()) {
    if (transfer.file != nullptr) {
      std::fclose(transfer.file);
      transfer.file = nullptr;
    }
    ::unlink(transfer.tempPath.c_str());
    transfer.tempPath.clear();
  }
  transfer.Finish(std::move(outcome), [&transfer](Outcome& out) {
    if (out.result != Result::Success) {
      return;
    }
    std::error_code ec;
    fs::rename(transfer.tempPath, transfer.downloadPath, ec);
    if (ec) {
      out = FileWriteFailure("Cannot write file " + transfer.downloadPath + ": " + ec.message(), out.code);
      return;
    }
    transfer.tempPath.clear();
    // The new name must reach the disk too, or a crash could bring back the old file after the
    // download was reported done.
    std::filesystem::path folder = std::filesystem::path(transfer.downloadPath).parent_path();
    if (folder.empty()) folder = ".";
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
      ::fsync(folderFd);
      ::close(folderFd);
    }
  });
}

// Closes and deletes what the worker opened and runs the download callback, exactly once.
void Release(WebTransfer& transfer) {
  if (transfer.easy != nullptr) {
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
  }
  if (transfer.headerList != nullptr) {
    curl_slist_free_all(transfer.headerList);
    transfer.headerList = nullptr;
  }
  if (transfer.file != nullptr) {
    std::fclose(transfer.file);
    transfer.file = nullptr;
  }
  if (!transfer.tempPath.empty()) {
    ::unlink(transfer.tempPath.c_str());
    transfer.tempPath.clear();
  }
  transfer.incoming.clear();
  transfer.incoming.shrink_to_fit();
  if (transfer.done() && transfer.onComplete) {
    // Moved out first: the callback may capture things that must not outlive this call, and a
    // callback that holds its own request would otherwise keep itself alive.
    WebRequest::DownloadCallback callback = std::move(transfer.onComplete);
    transfer.onComplete = nullptr;
    callback(transfer.result() == Result::Success, transfer.error());
  }
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<WebTransfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer.done()) {
    return 0;  // aborted meanwhile: stop reading
  }
  if (transfer.discardBody && !transfer.isDownload()) {
    return bytes;
  }
  if (bytes > transfer.maxBodyBytes - transfer.received) {
    transfer.tooLarge = true;
    return 0;
  }
  transfer.received += bytes;
  if (transfer.isDownload()) {
    if (transfer.file == nullptr || std::fwrite(data, 1, bytes, transfer.file) != bytes) {
      transfer.writeErrno = errno != 0 ? errno : EIO;
      return 0;
    }
    return bytes;
  }
  transfer.incoming.append(data, bytes);
  return bytes;
}

long TimeoutMs(double seconds) {
  if (!(seconds > 0)) {
    return 0;
  }
  const double ms = std::ceil(seconds * 1000.0);
  constexpr double kMax = static_cast<double>(std::numeric_limits<int>::max());
  return static_cast<long>(std::min(ms, kMax));
}

}  // namespace

WebRequestWorker& WebRequestWorker::Instance() {
  static WebRequestWorker worker;
  return worker;
}

WebRequestWorker::WebRequestWorker() { curl_global_init(CURL_GLOBAL_DEFAULT); }

WebRequestWorker::~WebRequestWorker() {
  Shutdown();
  curl_global_cleanup();
}

void WebRequestWorker::Submit(std::shared_ptr<WebTransfer> transfer) {
  std::string failure = "Request aborted";
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stopping_) {
      if (StartLocked() && !startFailed_) {
        queue_.push_back(std::move(transfer));
        // Before the loop has its multi handle it has not polled yet: it takes the queue first.
        if (multi_ != nullptr) {
          curl_multi_wakeup(multi_);
        }
        return;
      }
      failure = kCannotStart;
    }
  }
  transfer->Finish(Failure(Result::ConnectionError, failure));
  Release(*transfer);
}

bool WebRequestWorker::StartLocked() {
  if (running_) {
    return true;
  }
  try {
    thread_ = std::thread(&WebRequestWorker::Run, this);
    workerId_ = thread_.get_id();
    running_ = true;
  } catch (const std::system_error&) {
    // No thread: running_ stays false and the caller reports it.
  }
  return running_;
}

void WebRequestWorker::Prestart() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!stopping_) {
    StartLocked();
  }
}

void WebRequestWorker::Wake() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (multi_ != nullptr) {
    curl_multi_wakeup(multi_);
  }
}

void WebRequestWorker::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) {
      return;
    }
    if (workerId_ == std::this_thread::get_id()) {
      stopping_ = true;
      return;  // the loop sees it once the current callback returns
    }
  }
  std::lock_guard<std::mutex> once(shutdownMutex_);
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) {
      return;
    }
    stopping_ = true;
    if (multi_ != nullptr) {
      curl_multi_wakeup(multi_);
    }
    worker = std::move(thread_);
  }
  worker.join();
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = false;
  stopping_ = false;
  startFailed_ = false;
  workerId_ = std::thread::id();
}

bool WebRequestWorker::WaitForAnyCompletion(double maxSeconds) {
  std::unique_lock<std::mutex> lock(completionMutex_);
  if (generation_ != observed_) {
    observed_ = generation_;
    return true;
  }
  if (inFlight_.load() == 0 || !(maxSeconds > 0)) {
    return false;
  }
  const double capped = std::min(maxSeconds, 3600.0);
  const bool completed =
      completed_.wait_for(lock, std::chrono::duration<double>(capped), [this] { return generation_ != observed_; });
  observed_ = generation_;
  return completed;
}

void WebRequestWorker::NoteSent() {
  std::lock_guard<std::mutex> lock(completionMutex_);
  inFlight_.fetch_add(1);
}

void WebRequestWorker::NoteFinished(bool wasInFlight) {
  if (!wasInFlight) {
    return;
  }
  {
    std::lock_guard<std::mutex> lock(completionMutex_);
    inFlight_.fetch_sub(1);
    ++generation_;
  }
  completed_.notify_all();
}

void WebRequestWorker::Run() {
  // A peer that closes early must not kill the program: TLS writes can raise SIGPIPE, and
  // blocking it here keeps the process-wide disposition untouched. curl's resolver threads
  // inherit the mask.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  // The multi handle is made here rather than by whoever starts the thread: setting it up
  // costs that thread tens of microseconds.
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) {
    std::vector<std::shared_ptr<WebTransfer>> queued;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      startFailed_ = true;
      queued.swap(queue_);
    }
    for (const auto& transfer : queued) {
      transfer->Finish(Failure(Result::ConnectionError, kCannotStart));
      Release(*transfer);
    }
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    multi_ = multi;
  }
  for (;;) {
    std::vector<std::shared_ptr<WebTransfer>> fresh;
    bool stop = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      fresh.swap(queue_);
      stop = stopping_;
    }
    if (stop) {
      AbortAll(fresh);
      break;
    }
    for (const auto& transfer : fresh) {
      Begin(transfer);
    }
    CollectFinished();

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) {
        continue;
      }
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      const auto it =
          std::find_if(active_.begin(), active_.end(), [easy](const auto& transfer) { return transfer->easy == easy; });
      if (it == active_.end()) {
        curl_multi_remove_handle(multi, easy);
        continue;
      }
      std::shared_ptr<WebTransfer> transfer = *it;
      active_.erase(it);
      Complete(*transfer, code);
      Detach(transfer);
    }
    curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    multi_ = nullptr;
  }
  curl_multi_cleanup(multi);
}

void WebRequestWorker::Begin(const std::shared_ptr<WebTransfer>& transfer) {
  WebTransfer& t = *transfer;
  if (t.done()) {  // aborted while it waited in the queue
    Release(t);
    return;
  }
  if (!t.refusedScheme.empty()) {
    t.Finish(Failure(Result::ConnectionError, "Address scheme not allowed: " + t.refusedScheme));
    Release(t);
    return;
  }
  if (!t.invalidHeader.empty()) {
    t.Finish(Failure(Result::ConnectionError, "Invalid request header: " + t.invalidHeader));
    Release(t);
    return;
  }
  if (t.isDownload() && t.downloadPath.empty()) {
    t.Finish(Failure(Result::DataProcessingError, "No download path given"));
    Release(t);
    return;
  }
  std::string error;
  if (const std::optional<std::string> path = LocalPath(t.url, error)) {
    if (!error.empty()) {
      t.Finish(Failure(Result::ConnectionError, error));
    } else {
      ReadLocal(t, *path);
    }
    Release(t);
    return;
  }
  if (t.isDownload() && !OpenTemp(t, error)) {
    t.Finish(FileWriteFailure(error));
    Release(t);
    return;
  }
  if (!Configure(t)) {
    t.Finish(Failure(Result::ConnectionError, "Cannot set up the request for " + t.url));
    Release(t);
    return;
  }
  CURLM* multi = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    multi = multi_;
  }
  if (curl_multi_add_handle(multi, t.easy) != CURLM_OK) {
    t.Finish(Failure(Result::ConnectionError, "Cannot start the request for " + t.url));
    Release(t);
    return;
  }
  active_.push_back(transfer);
}

bool WebRequestWorker::Configure(WebTransfer& t) {
  t.easy = curl_easy_init();
  if (t.easy == nullptr) {
    return false;
  }
  for (const auto& [name, value] : t.headers) {
    // "Name;" is curl's way of sending a header with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    curl_slist* extended = curl_slist_append(t.headerList, line.c_str());
    if (extended == nullptr) {
      return false;
    }
    t.headerList = extended;
  }
  bool ok = true;
  ok &= curl_easy_setopt(t.easy, CURLOPT_URL, t.url.c_str()) == CURLE_OK;
  ok &= curl_easy_setopt(t.easy, CURLOPT_PRIVATE, &t) == CURLE_OK;
  ok &= curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK;
  ok &= curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t) == CURLE_OK;
  ok &= curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorBuffer) == CURLE_OK;
  ok &= curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok &= curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok &= curl_easy_setopt(t.easy, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK;
  // Only the web: a redirect must not be able to read a local file.
  ok &= curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok &= curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  if (t.headerList != nullptr) {
    ok &= curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headerList) == CURLE_OK;
  }
  if (const long ms = TimeoutMs(t.timeoutSeconds); ms > 0) {
    ok &= curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, ms) == CURLE_OK;
  }
  if ((!t.discardBody || t.isDownload()) && t.maxBodyBytes > 0 &&
      t.maxBodyBytes <= static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max())) {
    // Refuses early when the announced length is already too large.
    ok &= curl_easy_setopt(t.easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBodyBytes)) == CURLE_OK;
  }
  return ok;
}

void WebRequestWorker::ReadLocal(WebTransfer& t, const std::string& path) {
  const std::string prefix = "Cannot read file " + path + ": ";
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    t.Finish(Failure(Result::ConnectionError, prefix + (ec ? ec.message() : ErrnoText(ENOENT))));
    return;
  }
  if (!fs::is_regular_file(status)) {
    t.Finish(Failure(Result::ConnectionError, prefix + "not a regular file"));
    return;
  }
  if (t.discardBody && !t.isDownload()) {
    Outcome outcome;
    outcome.result = Result::Success;
    t.Finish(std::move(outcome));
    return;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    t.Finish(Failure(Result::ConnectionError, prefix + ec.message()));
    return;
  }
  if (size > t.maxBodyBytes) {
    t.Finish(Failure(Result::ConnectionError, "Response body too large"));
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::string body(static_cast<std::size_t>(size), '\0');
  in.read(body.data(), static_cast<std::streamsize>(body.size()));
  if (!in && !in.eof()) {
    t.Finish(Failure(Result::ConnectionError, prefix + "read failed"));
    return;
  }
  body.resize(static_cast<std::size_t>(in.gcount()));

  Outcome outcome;
  outcome.result = Result::Success;
  if (!t.isDownload()) {
    outcome.body = std::move(body);
    t.Finish(std::move(outcome));
    return;
  }
  std::string error;
  if (!OpenTemp(t, error)) {
    t.Finish(FileWriteFailure(error));
    return;
  }
  int failure = 0;
  if (!body.empty() && std::fwrite(body.data(), 1, body.size(), t.file) != body.size()) {
    failure = errno != 0 ? errno : EIO;
  }
  const int closeFailure = CloseTemp(t);
  if (failure == 0) {
    failure = closeFailure;
  }
  if (failure != 0) {
    t.Finish(FileWriteFailure(WriteError(t, failure)));
    return;
  }
  FinishDownload(t, std::move(outcome));
}

void WebRequestWorker::CollectFinished() {
  // Transfers finished by someone else (Abort, a dropped handle) leave the loop here.
  for (std::size_t i = 0; i < active_.size();) {
    if (active_[i]->done()) {
      std::shared_ptr<WebTransfer> transfer = active_[i];
      active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
      Detach(transfer);
    } else {
      ++i;
    }
  }
}

void WebRequestWorker::Complete(WebTransfer& t, CURLcode code) {
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  Outcome outcome;
  outcome.code = status;
  if (code == CURLE_OK) {
    if (status >= 400) {
      outcome.result = Result::ProtocolError;
      outcome.error = "HTTP " + std::to_string(status);
    } else {
      outcome.result = Result::Success;
    }
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    outcome = Failure(Result::ConnectionError, "Request timeout", status);
  } else if (code == CURLE_FILESIZE_EXCEEDED || t.tooLarge) {
    outcome = Failure(Result::ConnectionError, "Response body too large", status);
  } else if (t.writeErrno != 0) {
    outcome = FileWriteFailure(WriteError(t, t.writeErrno), status);
  } else {
    const std::string detail = t.errorBuffer[0] != '\0' ? t.errorBuffer : curl_easy_strerror(code);
    outcome = Failure(Result::ConnectionError, detail, status);
  }

  if (!t.isDownload()) {
    if (outcome.result == Result::Success || outcome.result == Result::ProtocolError) {
      outcome.body = std::move(t.incoming);
    }
    t.Finish(std::move(outcome));
    return;
  }
  const int failure = CloseTemp(t);
  if (outcome.result == Result::Success && failure != 0) {
    outcome = FileWriteFailure(WriteError(t, failure), status);
  }
  FinishDownload(t, std::move(outcome));
}

void WebRequestWorker::Detach(const std::shared_ptr<WebTransfer>& transfer) {
  if (transfer->easy != nullptr) {
    CURLM* multi = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      multi = multi_;
    }
    if (multi != nullptr) {
      curl_multi_remove_handle(multi, transfer->easy);
    }
  }
  Release(*transfer);
}

void WebRequestWorker::AbortAll(std::vector<std::shared_ptr<WebTransfer>>& queued) {
  std::vector<std::shared_ptr<WebTransfer>> active;
  active.swap(active_);
  for (const auto& transfer : active) {
    transfer->FinishAborted();
    Detach(transfer);
  }
  for (const auto& transfer : queued) {
    transfer->FinishAborted();
    Release(*transfer);
  }
}

int WebRequest::FileWriteFailures() { return fileWriteFailures.load(std::memory_order_relaxed); }

}  // namespace engine
