#pragma once
// A GET request by URL, or a download of a URL to a file, completed in the background.
// http and https go through libcurl; file://PATH and jar:file://DATA!/ENTRY read local files.
// Each request names the schemes its address may use: an address that came from outside (a
// served document, an SDK's answer) is fetched from the web only and never reads the disk.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class WebTransfer;

class WebRequest {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
  using DownloadCallback = std::function<void(bool ok, std::string error)>;

  static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{64} << 20;

  // Scheme lists for SetAllowedSchemes, in lower case: "http" and "https"; and those with the
  // local forms "file" (file://PATH) and "jar:file" (jar:file://DATA!/ENTRY), which only an
  // address the program builds itself may use. A request allows AllSchemes() unless told.
  static const std::vector<std::string>& WebSchemes();
  static const std::vector<std::string>& AllSchemes();

  // A request that is not sent yet: set headers and limits, then Send().
  static std::shared_ptr<WebRequest> Get(std::string url);

  // Starts at once. The body goes to a temporary file beside `path` that is renamed onto `path`
  // only when the whole body arrived with a status below 400, so a failure leaves whatever was at
  // `path` untouched. `onComplete` runs exactly once, also when aborted: on the worker thread, or
  // at once on the calling thread when the worker is shutting down; the caller hands its effects
  // to the main thread. Dropping the handle does not stop a download. A download has no time-out
  // (it starts before one could be set); Abort or ShutdownAll end a stalled one.
  static std::shared_ptr<WebRequest> Download(std::string url, std::string path, DownloadCallback onComplete);
  // The same with limits: the whole transfer's seconds (0: none) and the largest body taken;
  // past either the download fails and `path` is left as it was. `accept`, when given, looks at
  // the finished temporary file (on the worker thread) before it is renamed: a body that came
  // whole but is not what the caller downloads (an error page served as 200, say) fails the
  // download as DataProcessingError and leaves `path` as it was too.
  using AcceptFile = std::function<bool(const std::string& finishedFile)>;
  // `schemes` as for SetAllowedSchemes.
  static std::shared_ptr<WebRequest> Download(std::string url, std::string path, DownloadCallback onComplete,
                                              double timeoutSeconds, std::size_t maxBodyBytes, AcceptFile accept = {},
                                              std::vector<std::string> schemes = AllSchemes());

  // Dropping the last handle of a GET that is still running aborts it: nobody can read it anymore.
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Settings take effect only before Send(). A header name or value that would break the request
  // line (empty name, separators, line breaks) makes the request fail when it is sent.
  void SetRequestHeader(std::string name, std::string value);
  void SetTimeout(double seconds);          // whole transfer; 0 = none
  void SetMaxBodyBytes(std::size_t bytes);  // larger bodies end as ConnectionError
  // The schemes the address may use, compared without regard to case; an address with any
  // other scheme, or none, fails when sent as ConnectionError, says so in one log line, and
  // touches neither the network nor the disk.
  void SetAllowedSchemes(std::vector<std::string> schemes);
  // The body is dropped as it arrives rather than kept: no size limit applies, and text()
  // stays empty. For a request whose answer only has to come (a reachability probe).
  void DiscardBody();
  void Send();  // a second Send, or Send after Abort, does nothing

  bool isDone() const;
  Result result() const;             // InProgress until done
  long responseCode() const;         // HTTP status; 0 without an answer and for local files
  const std::string& text() const;   // body; empty until done and for downloads
  const std::string& error() const;  // "" on success
  const std::string& url() const;

  // Ends the request now as ConnectionError "Request aborted"; does nothing once it is done.
  void Abort();

  static std::size_t InFlightCount();
  // Downloads of this process whose file could not be written (created, filled, flushed or
  // renamed into place); network failures are not counted.
  static int FileWriteFailures();
  // Returns true at once when a request completed since the previous call, false at once when
  // nothing is in flight; otherwise waits up to maxSeconds for a completion.
  static bool WaitForAnyCompletion(double maxSeconds);
  // Aborts every request, joins the worker; the next Send starts a fresh worker.
  static void ShutdownAll();
  // Starts the worker now when it is not running, so that a request sent soon after does not
  // wait for a thread to start; the first Send does it otherwise. Does nothing during a shutdown.
  static void Prestart();

 private:
  explicit WebRequest(std::shared_ptr<WebTransfer> transfer);

  std::shared_ptr<WebTransfer> transfer_;
};

}  // namespace engine
