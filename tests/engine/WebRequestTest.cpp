// Web requests against real loopback servers. The waits here are real network waits with
// generous upper bounds, not game-time behaviour.

#include "engine/WebRequest.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "tests/support/FaultServer.h"

namespace {

namespace fs = std::filesystem;
using engine::WebRequest;
using testsupport::FaultServer;
using Result = WebRequest::Result;
using Mode = FaultServer::Mode;

// Upper bound for every wait. The waits return as soon as their condition holds, so the full time
// is spent just when a test is failing.
constexpr double kWaitLimitSeconds = 20.0;

// Returns false if the request has not ended by the limit. The steady clock keeps the deadline
// unaffected by changes to the system time.
bool WaitDone(const WebRequest& request) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitLimitSeconds);
  while (!request.isDone()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    // This wakes on the completion of any request, not just this one, so the loop asks isDone
    // again each time. The short limit also means that a completion noted earlier costs at most 50
    // ms.
    WebRequest::WaitForAnyCompletion(0.05);
  }
  return true;
}

// Polls a condition that no request completion announces, such as a server's counters. The
// condition runs on the calling thread while other threads change what it reads, so it must read
// values meant for that.
template <typename Condition>
bool WaitUntil(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitLimitSeconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Sends a GET and returns it once it has ended. A timeout or cap of 0 leaves the request's default
// in place; both must be set before Send. A wait that runs out is recorded with EXPECT, since a
// gtest ASSERT cannot be used in a function that returns a value.
std::shared_ptr<WebRequest> Fetch(const std::string& url, double timeout = 0, std::size_t maxBytes = 0) {
  auto request = WebRequest::Get(url);
  if (timeout > 0) {
    request->SetTimeout(timeout);
  }
  if (maxBytes > 0) {
    request->SetMaxBodyBytes(maxBytes);
  }
  request->Send();
  EXPECT_TRUE(WaitDone(*request)) << url;
  return request;
}

// Runs through all byte values, 3000 = 11 × 256 + 184, so zero bytes and line ends occur in the
// middle. Text handling or a stop at the first zero would change the result.
std::string BinaryBody() {
  std::string body;
  for (int i = 0; i < 3000; ++i) {
    body.push_back(static_cast<char>(i % 256));
  }
  return body;
}

// An ordinary, well-behaved server for the answers that a plain HTTP server gives.
class LocalServer {
 public:
  // Routes are registered before the server listens. Binding comes before the thread starts, so
  // the port is known to the constructor, and the constructor returns once the server accepts
  // requests.
  LocalServer() {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    server_.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(BinaryBody(), "application/octet-stream");
    });
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      // The status is taken from the path, so one route serves every code, and the body repeats it
      // to let a test recognise the page.
      res.status = std::stoi(req.matches[1]);
      res.set_content("status " + std::string(req.matches[1]) + " page", "text/html");
    });
    server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    // Redirects to itself without end, so the client's own redirect limit has to stop it.
    server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server_.Get("/to-file",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    // Sends the received header value back as the body, which lets a test see what went over the
    // wire.
    server_.Get("/header", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Deadlane"), "text/plain");
    });
    // The body is complete when handed over, so its length is announced in the headers, unlike
    // with the chunked route below.
    server_.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 's'), "text/plain");
    });
    server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const std::size_t size = std::stoul(req.matches[1]);
      // The provider is called again with the next offset until it reports the end: a size of 11
      // goes out as 4, 4 and 3 bytes with no length announced. The size is captured by value
      // because the provider runs after the handler has returned.
      res.set_chunked_content_provider("text/plain", [size](std::size_t offset, httplib::DataSink& sink) {
        if (offset < size) {
          const std::string piece(std::min<std::size_t>(4, size - offset), 'c');
          sink.write(piece.data(), piece.size());
        } else {
          sink.done();
        }
        return true;
      });
    });
    // Sends small pieces at once instead of gathering them, which keeps the chunked answers quick.
    server_.set_tcp_nodelay(true);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The destructor's stop acts on a running server. If a LocalServer were destroyed before its
    // thread got that far, the join could wait for ever.
    WaitUntil([this] { return server_.is_running(); });
  }
  ~LocalServer() {
    // Stopping makes the listening call return, so it has to come before the join.
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Collects download completions, which arrive on the worker thread.
struct Completion {
  // Guards the three values below, which the worker thread writes and the test thread reads.
  std::mutex mutex;
  std::condition_variable changed;
  // A count rather than a flag, so that a second callback for the same download would be noticed.
  int calls = 0;
  bool ok = false;
  std::string error;

  // The callback holds its own share of the record, so the record stays alive until the callback
  // has run, even if the test that made it has already returned after a failure.
  static WebRequest::DownloadCallback Into(const std::shared_ptr<Completion>& completion) {
    return [completion](bool ok, std::string error) {
      std::lock_guard<std::mutex> lock(completion->mutex);
      ++completion->calls;
      completion->ok = ok;
      completion->error = std::move(error);
      completion->changed.notify_all();
    };
  }
  // True once the callback has run, also if it ran before this call; false when the limit passes.
  // Taking the mutex makes the callback's writes visible to the test, which then reads ok and
  // error without a lock.
  bool Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::duration<double>(kWaitLimitSeconds), [this] { return calls > 0; });
  }
};

// One server serves all tests of the suite, while each test gets its own empty folder. Between
// tests the worker is shut down, so no request carries over.
class WebRequestTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new LocalServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter separates
    // tests within one process.
    dir_ = fs::temp_directory_path() / ("deadlane-web-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Ends running downloads before their folder is removed; otherwise the worker could still be
    // writing into it.
    WebRequest::ShutdownAll();
    fs::remove_all(dir_);
  }

  static std::string Url(const std::string& path) { return server_->url(path); }

  // Creates the parent folders as needed. The stream is a temporary, so the file is flushed and
  // closed when the statement ends and a request can read it right away.
  void WriteFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  // A file that cannot be opened reads as an empty string, so a missing file shows up as a
  // mismatch in the comparison.
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // Sorted, because a directory is listed in no particular order. Comparing the whole list also
  // reveals temporary files left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static LocalServer* server_;
  fs::path dir_;
};

LocalServer* WebRequestTest::server_ = nullptr;

TEST_F(WebRequestTest, CompletedAnswersAreSuccessBelow400AndProtocolErrorsFrom400WithTheirBody) {
  struct Case {
    std::string path;
    Result result;
    long code;
    std::string body;
  };
  // The limit is probed from both sides: 399 is still a success and 404 an error. A followed
  // redirect reports the code and body of its target, 200 and "hello", and not the redirect
  // itself.
  const std::vector<Case> cases = {
      {"/ok", Result::Success, 200, "hello"},
      {"/redirect", Result::Success, 200, "hello"},
      {"/status/404", Result::ProtocolError, 404, "status 404 page"},
      {"/status/500", Result::ProtocolError, 500, "status 500 page"},
      {"/status/399", Result::Success, 399, "status 399 page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto request = Fetch(Url(c.path));
    EXPECT_EQ(request->result(), c.result);
    EXPECT_EQ(request->responseCode(), c.code);
    EXPECT_EQ(request->text(), c.body);
    // The error text is empty exactly when the request succeeded.
    EXPECT_EQ(request->error().empty(), c.result == Result::Success) << request->error();
  }

  FaultServer errorPage(Mode::ServerError);
  const auto request = Fetch(errorPage.url());
  EXPECT_EQ(request->result(), Result::ProtocolError);
  EXPECT_EQ(request->responseCode(), 500);
  EXPECT_NE(request->text().find("<h1>Internal Server Error</h1>"), std::string::npos);
}

TEST_F(WebRequestTest, BodiesArriveByteForByte) {
  const auto binary = Fetch(Url("/binary"));
  EXPECT_EQ(binary->result(), Result::Success);
  // Strings compare by length and content, so the zero bytes inside count too.
  EXPECT_EQ(binary->text(), BinaryBody());

  // An HTML page sent under the wrong content type is still a success: the request does not judge
  // the type and leaves that to its caller.
  FaultServer wrongType(Mode::WrongContentType);
  const auto html = Fetch(wrongType.url());
  EXPECT_EQ(html->result(), Result::Success);
  EXPECT_EQ(html->text(), "<html><body>Not an image</body></html>");
}

TEST_F(WebRequestTest, SendsRequestHeadersAndRefusesOnesThatWouldBreakTheRequest) {
  auto request = WebRequest::Get(Url("/header"));
  request->SetRequestHeader("X-Deadlane", "first");
  request->SetRequestHeader("x-deadlane", "probe");  // same header, letter case aside
  request->Send();
  ASSERT_TRUE(WaitDone(*request));
  // The second value has replaced the first, although the names differ in case.
  EXPECT_EQ(request->text(), "probe");

  FaultServer recorder(Mode::Text, "ok");
  // A line break in a value, a space in a name, an empty name and a zero byte. The last value is
  // built with an explicit length of 3, since a plain literal would end at the zero.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"X-Deadlane", "a\r\nInjected: yes"}, {"Bad Name", "v"}, {"", "v"}, {"X-Nul", std::string("a\0b", 3)}}) {
    auto bad = WebRequest::Get(recorder.url());
    bad->SetRequestHeader(name, value);
    bad->Send();
    // Setting a bad header reports nothing by itself; the refusal appears as the result of the
    // request after Send.
    ASSERT_TRUE(WaitDone(*bad));
    EXPECT_EQ(bad->result(), Result::ConnectionError) << name;
    EXPECT_NE(bad->error().find("Invalid request header"), std::string::npos) << bad->error();
  }
  // The refusals happen before anything is sent, so the server has not seen a single request.
  EXPECT_EQ(recorder.requests(), 0u);
}

TEST_F(WebRequestTest, BodyCapHoldsWithAndWithoutAnnouncedLength) {
  struct Case {
    std::string path;
    bool fits;
  };
  for (const Case& c :
       std::vector<Case>{{"/sized/10", true}, {"/sized/11", false}, {"/chunked/10", true}, {"/chunked/11", false}}) {
    SCOPED_TRACE(c.path);
    // The cap is 10 bytes, so 10 fits and 11 does not. With /sized the length is known from the
    // headers; with /chunked the excess shows when the third piece brings the total from 8 to 11.
    const auto request = Fetch(Url(c.path), 0, 10);
    if (c.fits) {
      EXPECT_EQ(request->result(), Result::Success);
      EXPECT_EQ(request->text().size(), 10u);
    } else {
      EXPECT_EQ(request->result(), Result::ConnectionError);
      EXPECT_EQ(request->error(), "Response body too large");
      // No partial body is handed out when the cap is passed.
      EXPECT_EQ(request->text(), "");
    }
  }
}

TEST_F(WebRequestTest, NetworkFaultsEndAsConnectionErrors) {
  FaultServer refuse(Mode::Refuse);
  FaultServer stall(Mode::Stall);
  FaultServer trickle(Mode::Trickle);
  FaultServer reset(Mode::ResetMidBody);
  FaultServer truncated(Mode::Truncated);
  FaultServer huge(Mode::HugeBody);
  struct Case {
    std::string name;
    std::string url;
    double timeout;
    std::string error;  // exact text where the engine defines it, else a part of libcurl's text
    bool exact;
  };
  // A timeout of 0 keeps the default; the two servers that would hang get 0.3 s. The one that
  // sends a byte per second shows that the limit covers the whole request, since a limit on
  // silence would be a different rule. Names under .invalid are reserved and never resolve, so
  // that case does not depend on the network.
  const std::vector<Case> cases = {
      {"refused port", refuse.url(), 0, "connect", false},
      {"unknown host", "http://deadlane-nowhere.invalid/", 0, "resolve host", false},
      {"TLS to a plain HTTP port", "https://127.0.0.1:" + std::to_string(server_->port()) + "/ok", 0, "SSL", false},
      {"reset mid-body", reset.url(), 0, "reset", false},
      {"truncated document", truncated.url(), 0, "1000 bytes remaining", false},
      {"body over the default cap", huge.url(), 0, "Response body too large", true},
      {"stalled server", stall.url(), 0.3, "Request timeout", true},
      {"one byte per second", trickle.url(), 0.3, "Request timeout", true},
      {"redirect loop", Url("/loop"), 0, "redirects", false},
      {"redirect to a local file", Url("/to-file"), 0, "file", false},
      {"unsupported scheme", "market://details?id=com.example", 0, "market", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto request = Fetch(c.url, c.timeout);
    EXPECT_EQ(request->result(), Result::ConnectionError);
    if (c.exact) {
      EXPECT_EQ(request->error(), c.error);
    } else {
      EXPECT_NE(request->error().find(c.error), std::string::npos) << request->error();
    }
    // Faults in mid-body have already delivered some bytes, which must not be passed on as an
    // answer.
    EXPECT_EQ(request->text(), "");
  }
  // The stalled server was reached, so its timeout ended a wait for the answer and not a failed
  // connection.
  EXPECT_GE(stall.connections(), 1u);
  EXPECT_EQ(WebRequest::InFlightCount(), 0u);
}

TEST_F(WebRequestTest, AbortEndsAStalledRequestAtOnceAndLeavesFinishedOnesAlone) {
  FaultServer stall(Mode::Stall);
  auto request = WebRequest::Get(stall.url());
  request->Send();
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->result(), Result::InProgress);
  EXPECT_EQ(WebRequest::InFlightCount(), 1u);
  // Waits until the server has the request, so the abort below meets one that is truly under way.
  ASSERT_TRUE(WaitUntil([&] { return stall.requests() >= 1; }));
  WebRequest::WaitForAnyCompletion(0);  // takes note of completions from earlier tests
  // With older completions noted, nothing is left to wake the call, and it must run out its 50 ms.
  EXPECT_FALSE(WebRequest::WaitForAnyCompletion(0.05));

  request->Abort();
  // Checked with no wait: Abort has settled the request by the time it returns. The code stays 0
  // because no answer arrived.
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->result(), Result::ConnectionError);
  EXPECT_EQ(request->error(), "Request aborted");
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_EQ(WebRequest::InFlightCount(), 0u);
  EXPECT_TRUE(WebRequest::WaitForAnyCompletion(0.05));  // the abort counts as a completion
  // A second abort changes nothing, just as an abort after success below keeps the result and the
  // body.
  request->Abort();
  EXPECT_EQ(request->error(), "Request aborted");

  const auto finished = Fetch(Url("/ok"));
  finished->Abort();
  EXPECT_EQ(finished->result(), Result::Success);
  EXPECT_EQ(finished->text(), "hello");

  auto unsent = WebRequest::Get(Url("/ok"));
  // An abort before sending is final: the later Send starts nothing and the request ends as an
  // error.
  unsent->Abort();
  unsent->Send();
  EXPECT_EQ(unsent->result(), Result::ConnectionError);
  EXPECT_EQ(WebRequest::InFlightCount(), 0u);
}

TEST_F(WebRequestTest, DroppingRequestsInFlightIsSafe) {
  FaultServer stall(Mode::Stall);
  for (int i = 0; i < 8; ++i) {
    // The handle is the sole reference held here and goes away at the end of each round, while the
    // server is still holding back its answer.
    auto request = WebRequest::Get(stall.url());
    request->Send();
  }
  // Nobody can read a dropped GET any more, so it is aborted rather than left to hang.
  EXPECT_EQ(WebRequest::InFlightCount(), 0u);

  // A dropped download still finishes: its callback is its reader.
  FaultServer text(Mode::Text, "creative bytes");
  const auto completion = std::make_shared<Completion>();
  // The returned handle is dropped on purpose, so the download has nothing but its callback to
  // report to.
  WebRequest::Download(text.url(), (dir_ / "ad.jpg").string(), Completion::Into(completion));
  ASSERT_TRUE(completion->Wait());
  EXPECT_TRUE(completion->ok);
  EXPECT_EQ(ReadFile(dir_ / "ad.jpg"), "creative bytes");

  // The worker still serves new requests after the dropped ones.
  EXPECT_EQ(Fetch(Url("/ok"))->text(), "hello");
}

TEST_F(WebRequestTest, LocalFilesAndAssetDocumentsReadThroughTheSameRequest) {
  WriteFile(dir_ / "plain.txt", "plain text");
  WriteFile(dir_ / "assets" / "BaseData.txt", "{\"isalterAds\":true}");
  const std::string root = dir_.string();
  struct Case {
    std::string url;
    Result result;
    std::string body;
  };
  // In a jar address the part before "!" is the root and the rest a path below it, so
  // root!/assets/BaseData.txt reads root/assets/BaseData.txt. Without the "!" the address is
  // refused, even though the file exists. A folder and an empty path are errors too, not empty
  // successes.
  const std::vector<Case> cases = {
      {"file://" + root + "/plain.txt", Result::Success, "plain text"},
      {"jar:file://" + root + "!/assets/BaseData.txt", Result::Success, "{\"isalterAds\":true}"},
      {"file://" + root + "/missing.txt", Result::ConnectionError, ""},
      {"jar:file://" + root + "!/assets/Missing.txt", Result::ConnectionError, ""},
      {"jar:file://" + root + "/assets/BaseData.txt", Result::ConnectionError, ""},
      {"file://" + root, Result::ConnectionError, ""},
      {"file://", Result::ConnectionError, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto request = Fetch(c.url);
    EXPECT_EQ(request->result(), c.result);
    EXPECT_EQ(request->text(), c.body);
    if (c.result != Result::Success) {
      EXPECT_FALSE(request->error().empty());
    }
  }
  // The error names the path the jar address was resolved to, which is what one needs to find a
  // missing asset.
  EXPECT_NE(Fetch("jar:file://" + root + "!/assets/Missing.txt")->error().find(root + "/assets/Missing.txt"),
            std::string::npos);
  // The body cap also holds for local files: "plain text" is 10 bytes against a cap of 5.
  EXPECT_EQ(Fetch("file://" + root + "/plain.txt", 0, 5)->error(), "Response body too large");
}

// An address that came from outside takes the web's schemes only: a local form of it fails as a
// connection error before anything is opened, with one log line, and so does any scheme no
// request may use. The error names the scheme, not the file: nothing tried to read it.
TEST_F(WebRequestTest, AnAddressOutsideItsAllowedSchemesFailsAndReadsNothing) {
  WriteFile(dir_ / "secret.txt", "local secret");
  WriteFile(dir_ / "assets" / "BaseData.txt", "{}");
  const std::string root = dir_.string();
  std::vector<std::string> warnings;
  const int sink = engine::Log::AddSink([&warnings](engine::LogLevel level, const std::string& message) {
    if (level == engine::LogLevel::Warning) warnings.push_back(message);
  });
  struct Case {
    std::string url;
    bool webOnly;  // the request takes WebSchemes(), otherwise every scheme it may use
    std::string scheme;
  };
  const std::vector<Case> cases = {
      {"file://" + root + "/secret.txt", true, "file"},
      {"FILE://" + root + "/secret.txt", true, "file"},
      {"jar:file://" + root + "!/assets/BaseData.txt", true, "jar:file"},
      {"Jar:File://" + root + "!/assets/BaseData.txt", true, "jar:file"},
      {"ftp://127.0.0.1/secret.txt", false, "ftp"},
      {"gopher://127.0.0.1/", false, "gopher"},
      {"data:text/plain,local%20secret", false, "data"},
      {"dict://127.0.0.1/", true, "dict"},
      {root + "/secret.txt", false, "(none)"},
      {"127.0.0.1:1/secret.txt", false, "(none)"},
      {"", true, "(none)"},
      {"file:///" + std::string(5000, 'a'), true, "file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    warnings.clear();
    auto request = WebRequest::Get(c.url);
    if (c.webOnly) request->SetAllowedSchemes(WebRequest::WebSchemes());
    request->Send();
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_EQ(request->error(), "Address scheme not allowed: " + c.scheme);
    EXPECT_EQ(request->text(), "");
    EXPECT_EQ(request->responseCode(), 0);
    ASSERT_EQ(warnings.size(), 1u);
    // A long address is cut short in the line.
    const std::string named = c.url.size() > 512
                                  ? c.url.substr(0, 512) + "... (" + std::to_string(c.url.size() - 512) + " more bytes)"
                                  : c.url;
    EXPECT_NE(warnings[0].find("web request refused: the address \"" + named + "\" has the scheme " + c.scheme),
              std::string::npos)
        << warnings[0];
  }
  // The web's own addresses go through as before, whatever the letter case of the scheme.
  for (const std::string& url : {Url("/ok"), "HTTP" + Url("/ok").substr(4)}) {
    auto request = WebRequest::Get(url);
    request->SetAllowedSchemes(WebRequest::WebSchemes());
    request->Send();
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->text(), "hello") << url;
  }
  // A download from a refused address leaves its target as it was, and no temporary beside it.
  WriteFile(dir_ / "AD0.jpg", "good old banner");
  const auto completion = std::make_shared<Completion>();
  const auto download = WebRequest::Download("file://" + root + "/secret.txt", (dir_ / "AD0.jpg").string(),
                                             Completion::Into(completion), 5, 1 << 20, {}, WebRequest::WebSchemes());
  ASSERT_TRUE(completion->Wait());
  EXPECT_FALSE(completion->ok);
  EXPECT_EQ(completion->error, "Address scheme not allowed: file");
  EXPECT_EQ(ReadFile(dir_ / "AD0.jpg"), "good old banner");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"AD0.jpg", "assets", "secret.txt"}));
  engine::Log::RemoveSink(sink);
}

// A discarded body is read to its end and dropped: no limit cuts it off, whether its length is
// announced or not, and nothing of it is kept; the outcome is the same as with a kept body.
TEST_F(WebRequestTest, ADiscardedBodyHasNoLimitAndIsNotKept) {
  WriteFile(dir_ / "page.html", std::string(100, 'p'));
  const std::size_t large = (std::size_t{1} << 20) + 1;
  struct Case {
    std::string url;
    Result result;
    long code;
  };
  const std::vector<Case> cases = {
      {Url("/sized/" + std::to_string(large)), Result::Success, 200},
      {Url("/chunked/" + std::to_string(large / 64)), Result::Success, 200},
      {Url("/status/404"), Result::ProtocolError, 404},
      {"file://" + (dir_ / "page.html").string(), Result::Success, 0},
      {"file://" + (dir_ / "missing.html").string(), Result::ConnectionError, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto request = WebRequest::Get(c.url);
    request->SetMaxBodyBytes(16);
    request->DiscardBody();
    request->Send();
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->result(), c.result) << request->error();
    EXPECT_EQ(request->responseCode(), c.code);
    EXPECT_EQ(request->text(), "");
  }
  // Kept, the same large body is over the limit.
  EXPECT_EQ(Fetch(Url("/sized/" + std::to_string(large)), 0, 16)->error(), "Response body too large");
}

TEST_F(WebRequestTest, DownloadWritesTheWholeBodyAndLeavesNothingElse) {
  const fs::path target = dir_ / "vantor_ad.jpg";
  // The target exists already, so the download has to replace the old content in full.
  WriteFile(target, "yesterday's creative");
  const auto completion = std::make_shared<Completion>();
  const auto request = WebRequest::Download(Url("/binary"), target.string(), Completion::Into(completion));
  ASSERT_TRUE(completion->Wait());
  EXPECT_TRUE(completion->ok);
  EXPECT_EQ(completion->error, "");
  // Read straight after the callback with no further wait, so the request must be settled before
  // the callback runs.
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->result(), Result::Success);
  EXPECT_EQ(ReadFile(target), BinaryBody());
  // The target is the sole entry: whatever was written on the way has been renamed or removed.
  EXPECT_EQ(Entries(), std::vector<std::string>{"vantor_ad.jpg"});

  WriteFile(dir_ / "source.bin", "local copy");
  const auto local = std::make_shared<Completion>();
  // A local source goes through the same download path and calls back in the same way.
  WebRequest::Download("file://" + (dir_ / "source.bin").string(), (dir_ / "copy.bin").string(),
                       Completion::Into(local));
  ASSERT_TRUE(local->Wait());
  EXPECT_TRUE(local->ok);
  EXPECT_EQ(ReadFile(dir_ / "copy.bin"), "local copy");
}

TEST_F(WebRequestTest, FailedDownloadsLeaveThePreviousFileUntouched) {
  FaultServer refuse(Mode::Refuse);
  FaultServer reset(Mode::ResetMidBody);
  FaultServer truncated(Mode::Truncated);
  FaultServer huge(Mode::HugeBody);
  const fs::path target = dir_ / "AD0.jpg";
  // The 404 matters as much as the broken connections: it arrives complete and with a body, and
  // that error page must not end up in the image file.
  const std::vector<std::string> urls = {Url("/status/404"), refuse.url(), reset.url(),
                                         truncated.url(),    huge.url(),   "file://" + (dir_ / "missing.jpg").string()};
  // Network and server faults are no failed writes; only the folder that cannot take the file is.
  const int writeFailures = WebRequest::FileWriteFailures();
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    // Written afresh for every address, so one failure cannot hide or cause the next.
    WriteFile(target, "good old banner");
    const auto completion = std::make_shared<Completion>();
    const auto request = WebRequest::Download(url, target.string(), Completion::Into(completion));
    ASSERT_TRUE(completion->Wait());
    EXPECT_FALSE(completion->ok);
    EXPECT_FALSE(completion->error.empty());
    EXPECT_NE(request->result(), Result::Success);
    EXPECT_EQ(ReadFile(target), "good old banner");
    EXPECT_EQ(Entries(), std::vector<std::string>{"AD0.jpg"});
  }

  const auto completion = std::make_shared<Completion>();
  // The server answers properly here and the folder is missing. Download does not create it, and
  // the result is a processing error rather than a connection error.
  const auto request =
      WebRequest::Download(Url("/ok"), (dir_ / "no-such-folder" / "x.jpg").string(), Completion::Into(completion));
  ASSERT_TRUE(completion->Wait());
  EXPECT_FALSE(completion->ok);
  EXPECT_EQ(request->result(), Result::DataProcessingError);
  // Exactly one more than before the loop: the six failed transfers added nothing to the count.
  EXPECT_EQ(WebRequest::FileWriteFailures(), writeFailures + 1);
}

// The caller's check sees the whole finished body before the rename; a refused body is a
// failed download that leaves the previous file and no temporary.
TEST_F(WebRequestTest, DownloadRefusedByItsCheckLeavesThePreviousFile) {
  const fs::path target = dir_ / "vantor_ad.jpg";
  for (const bool accepted : {false, true}) {
    SCOPED_TRACE(accepted ? "accepted" : "refused");
    WriteFile(target, "good old creative");
    // Filled by the check during the download and read after Wait, by which time the check has
    // finished.
    std::string seen;
    const auto completion = std::make_shared<Completion>();
    const auto request =
        WebRequest::Download(Url("/binary"), target.string(), Completion::Into(completion), 5,
                             WebRequest::kDefaultMaxBodyBytes, [&seen, accepted](const std::string& file) {
                               seen = ReadFile(file);
                               return accepted;
                             });
    ASSERT_TRUE(completion->Wait());
    // Holds for both rounds: the check gets the complete body even when it goes on to refuse it.
    EXPECT_EQ(seen, BinaryBody());
    EXPECT_EQ(completion->ok, accepted);
    EXPECT_EQ(request->result(), accepted ? Result::Success : Result::DataProcessingError);
    EXPECT_EQ(ReadFile(target), accepted ? BinaryBody() : "good old creative");
    EXPECT_EQ(Entries(), std::vector<std::string>{"vantor_ad.jpg"});
  }
}

TEST_F(WebRequestTest, AbortAndShutdownEndDownloadsWithOneCallbackAndNoFile) {
  FaultServer stall(Mode::Stall);
  const auto aborted = std::make_shared<Completion>();
  const auto request = WebRequest::Download(stall.url(), (dir_ / "a.mp4").string(), Completion::Into(aborted));
  ASSERT_TRUE(WaitUntil([&] { return stall.requests() >= 1; }));
  request->Abort();
  ASSERT_TRUE(aborted->Wait());
  EXPECT_FALSE(aborted->ok);
  EXPECT_EQ(aborted->error, "Request aborted");

  const auto pending = std::make_shared<Completion>();
  WebRequest::Download(stall.url(), (dir_ / "b.mp4").string(), Completion::Into(pending));
  auto get = WebRequest::Get(stall.url());
  get->Send();
  // Three requests in all: the aborted download, the pending one and the GET. Waiting for them
  // makes the shutdown meet both of the open ones under way.
  ASSERT_TRUE(WaitUntil([&] { return stall.requests() >= 3; }));
  WebRequest::ShutdownAll();
  EXPECT_TRUE(get->isDone());
  EXPECT_EQ(get->error(), "Request aborted");
  {
    // No Wait here: the callback must already have run when ShutdownAll returns. The lock is
    // needed because another thread may have written these values.
    std::lock_guard<std::mutex> lock(pending->mutex);
    EXPECT_EQ(pending->calls, 1);
    EXPECT_EQ(pending->error, "Request aborted");
  }
  // The shutdown must not call back a second time for the download that was aborted before it.
  EXPECT_EQ(aborted->calls, 1);
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(WebRequest::InFlightCount(), 0u);

  // The worker starts again for the next request.
  EXPECT_EQ(Fetch(Url("/ok"))->text(), "hello");
}

// A worker started ahead of its first request may be shut down before its loop has set
// itself up, or be sent requests in that moment: neither hangs, and every request ends once.
TEST_F(WebRequestTest, AWorkerStartedAheadServesRequestsSentAtOnceAndShutsDownIdle) {
  // Which thread gets ahead depends on timing, so the sequence is repeated to meet different
  // orders.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    WebRequest::Prestart();
    // Shut down straight after the start, with no request sent, when the worker may not have
    // reached its loop yet.
    WebRequest::ShutdownAll();
    WebRequest::Prestart();
    WebRequest::Prestart();  // a second start of a running worker changes nothing
    const auto served = Fetch(Url("/ok"));
    EXPECT_EQ(served->result(), Result::Success);
    EXPECT_EQ(served->text(), "hello");

    WebRequest::ShutdownAll();
    WebRequest::Prestart();
    auto cut = WebRequest::Get(Url("/ok"));
    cut->Send();
    WebRequest::ShutdownAll();
    EXPECT_TRUE(cut->isDone());
    // The request may finish before the shutdown reaches it, so both endings are accepted. What
    // counts is that it has ended and that none is left in flight.
    EXPECT_TRUE(cut->result() == Result::Success || cut->error() == "Request aborted") << cut->error();
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
  }
}

}  // namespace
