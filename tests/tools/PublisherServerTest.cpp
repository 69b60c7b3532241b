// The local publisher server: its handlers directly, the document it ships, and the program
// itself on a free loopback port.

#include "tools/publisher/PublisherServer.h"

#include "tools/publisher/PublisherHttpServer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/WebRequest.h"
#include "engine/ui/ImageConversion.h"
#include "hub/ConfigJson.h"
#include "hub/ReferenceConfig.h"
#include "tests/tools/PublisherProcess.h"

namespace {

namespace fs = std::filesystem;
using Query = std::multimap<std::string, std::string>;

// Converts calendar values to the offsets std::tm uses: years from 1900 and months from 0, so 2024
// and 11 are stored as 124 and 10. Fields not given stay zero and nothing normalises the result,
// so an out-of-range value would pass through unchanged.
std::tm Tm(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// dd-MM-yyyy#HH:mm:ss with decimal digits.
bool IsServerTime(const std::string& text) {
  // Each '0' stands for a digit and every other character stands for itself. Only the shape is
  // checked, not the ranges: "99-99-9999#99:99:99" passes. The length test comes first so that the
  // loop can index text by positions of shape.
  const std::string shape = "00-00-0000#00:00:00";
  if (text.size() != shape.size()) {
    return false;
  }
  for (std::size_t i = 0; i < shape.size(); ++i) {
    // std::isdigit is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (shape[i] == '0' ? !digit : text[i] != shape[i]) {
      return false;
    }
  }
  return true;
}

// A file that cannot be opened gives an empty string rather than an error, so callers notice it
// through a failed comparison or search. Binary mode keeps the bytes as they are on disk.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Builds a throwaway tree for each test: root_ is what the server is given, and "outside" is its
// sibling under base_. The secret file really exists there, so a refusal cannot be mistaken for a
// missing file.
class PublisherServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Two random numbers in the name keep test processes running at the same time out of each
    // other's directories.
    base_ = fs::temp_directory_path() / ("deadlane-publisher-" + std::to_string(rd()) + std::to_string(rd()));
    root_ = base_ / "root";
    Write(root_ / "config" / "deadlane.json", "{\"isalterAds\":true}");
    Write(root_ / "index.html", "<html>probe</html>");
    Write(root_ / "sub" / "page.txt", "page");
    Write(base_ / "outside" / "secret.txt", "secret");
    // The path through "escape" contains no "..", so it looks harmless until the link is resolved.
    // "inner-link" is its counterpart: it stays under the root and must be served, so refusing all
    // links would fail the tests too.
    fs::create_directory_symlink(base_ / "outside", root_ / "escape");
    fs::create_directory_symlink(root_ / "sub", root_ / "inner-link");
  }
  // remove_all deletes symbolic links themselves and does not follow them; both targets lie under
  // base_ anyway.
  void TearDown() override { fs::remove_all(base_); }

  static void Write(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the server can read it.
    std::ofstream(path, std::ios::binary) << content;
  }

  fs::path base_;
  fs::path root_;
};

TEST_F(PublisherServerTest, TimeIsDayMonthYearHashHourMinuteSecondOfTheLocalClock) {
  EXPECT_EQ(PublisherServer::FormatTime(Tm(2024, 11, 5, 17, 3, 9)), "05-11-2024#17:03:09");
  EXPECT_EQ(PublisherServer::FormatTime(Tm(2023, 12, 31, 23, 59, 59)), "31-12-2023#23:59:59");
  EXPECT_EQ(PublisherServer::FormatTime(Tm(2024, 2, 1, 0, 0, 0)), "01-02-2024#00:00:00");

  // The optional second argument replaces the clock, which makes the exact answer predictable.
  // Without it, as for the next server, only the shape can be checked.
  PublisherServer fixed(root_, [] { return Tm(2026, 1, 2, 3, 4, 5); });
  const auto answer = fixed.Handle("GET", "/time.php", {});
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "02-01-2026#03:04:05");

  PublisherServer machine(root_);
  EXPECT_TRUE(IsServerTime(machine.Handle("GET", "/time.php", {}).body));
  // Guards the helper itself: this text has 18 characters instead of 19, so a one-digit day must
  // be rejected.
  EXPECT_FALSE(IsServerTime("5-11-2024#17:03:09"));
}

TEST_F(PublisherServerTest, InstallCounterCountsEachGameAndRefusesMalformedIds) {
  PublisherServer server(root_);
  // Captures the server by reference, so counts build up over the whole test and the expected
  // numbers depend on the order of the calls.
  const auto count = [&](const std::string& id) {
    return server.Handle("GET", "/gamedownload/installcount.php", Query{{"gamesid", id}});
  };
  EXPECT_EQ(count("com.vantor.deadlane").body, "1");
  EXPECT_EQ(count("com.vantor.deadlane").body, "2");
  EXPECT_EQ(count("other_game-2").body, "1");
  EXPECT_EQ(count("com.vantor.deadlane").body, "3");

  for (const std::string& bad : {std::string(), std::string("a b"), std::string("../x"), std::string("a;b"),
                                 std::string("a/b"), std::string("\xc3\xa9t\xc3\xa9"), std::string("x\n"),
                                 std::string(PublisherServer::kMaxGameIdLength + 1, 'a')}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(count(bad).status, 400);
  }
  // An id of exactly the maximum length is accepted, while the list above holds one that is a
  // single character longer.
  EXPECT_EQ(count(std::string(PublisherServer::kMaxGameIdLength, 'a')).body, "1");
  EXPECT_EQ(server.Handle("GET", "/gamedownload/installcount.php", {}).status, 400);
  // The count was 3 before the refused requests, so 4 shows that none of them was added to it.
  EXPECT_EQ(count("com.vantor.deadlane").body, "4");
}

TEST_F(PublisherServerTest, InstallCounterHoldsUnderConcurrentRequestsAndStaysBounded) {
  PublisherServer server(root_);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&server] {
      for (int i = 0; i < 500; ++i) {
        server.Handle("GET", "/gamedownload/installcount.php", Query{{"gamesid", "shared"}});
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  // Eight threads with 500 requests each make 4000, and this request is the next one. An update
  // lost between threads would give a smaller number.
  EXPECT_EQ(server.Handle("GET", "/gamedownload/installcount.php", Query{{"gamesid", "shared"}}).body, "4001");

  // Starts at 1 because "shared" already takes one place; the remaining kMaxCountedGames - 1 ids
  // fill the table exactly.
  for (std::size_t i = 1; i < PublisherServer::kMaxCountedGames; ++i) {
    server.Handle("GET", "/gamedownload/installcount.php", Query{{"gamesid", "g" + std::to_string(i)}});
  }
  EXPECT_EQ(server.Handle("GET", "/gamedownload/installcount.php", Query{{"gamesid", "one-too-many"}}).status, 503);
  // A full table refuses new ids only. "g1" was counted once in the loop, so it goes on to 2.
  EXPECT_EQ(server.Handle("GET", "/gamedownload/installcount.php", Query{{"gamesid", "g1"}}).body, "2");
}

TEST_F(PublisherServerTest, ServesFilesUnderTheRootAndNothingOutsideIt) {
  PublisherServer server(root_);
  struct Case {
    std::string path;
    int status;
    std::string body;  // checked for 200 only
    std::string type;
  };
  // Dot segments are fine while the result stays under the root, and climbing out is 403 even
  // where the file exists. A path without a leading slash or with a NUL byte is 400. The explicit
  // length 16 in the last case keeps the NUL, at which a plain C string would end.
  const std::vector<Case> cases = {
      {"/config/deadlane.json", 200, "{\"isalterAds\":true}", "application/json"},
      {"/", 200, "<html>probe</html>", "text/html"},
      {"/sub/page.txt", 200, "page", "text/plain"},
      {"/config/../index.html", 200, "<html>probe</html>", "text/html"},
      {"/./sub//page.txt", 200, "page", "text/plain"},
      {"/inner-link/page.txt", 200, "page", "text/plain"},
      {"/../outside/secret.txt", 403, "", ""},
      {"/sub/../../outside/secret.txt", 403, "", ""},
      {"/config/../../outside/secret.txt", 403, "", ""},
      {"/escape/secret.txt", 403, "", ""},
      {"/missing.json", 404, "", ""},
      {"/config/", 404, "", ""},
      {"", 400, "", ""},
      {"config/deadlane.json", 400, "", ""},
      {std::string("/index.html\0.txt", 16), 400, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto answer = server.Handle("GET", c.path, {});
    EXPECT_EQ(answer.status, c.status);
    if (c.status == 200) {
      EXPECT_EQ(answer.body, c.body);
      EXPECT_EQ(answer.contentType, c.type);
    } else {
      // The requested paths contain "secret" as well, so this catches an error body that repeats
      // the path as well as one that leaks the file.
      EXPECT_EQ(answer.body.find("secret"), std::string::npos);
    }
  }
  for (const std::string method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
    EXPECT_EQ(server.Handle(method, "/config/deadlane.json", {}).status, 405) << method;
    EXPECT_EQ(server.Handle(method, "/gamedownload/installcount.php", Query{{"gamesid", "x"}}).status, 405);
  }
  // The first count for "x" is still 1 after five refused methods, so a 405 must leave the counter
  // untouched.
  EXPECT_EQ(server.Handle("GET", "/gamedownload/installcount.php", Query{{"gamesid", "x"}}).body, "1");
}

TEST(PublisherHttpServerTest, RequestTargetsDecodeIntoPathAndQuery) {
  struct Case {
    std::string target;
    std::string path;
    Query query;
  };
  // The target is split before it is decoded: "/p%3Fq?a%3Db=c%26d" gives the path "/p?q" and the
  // single pair "a=b" with "c&d". Decoding first would split it in the wrong places. "%2e%2e"
  // comes out as ".." and is not resolved here; refusing it is left to Handle.
  const std::vector<Case> cases = {
      {"/time.php", "/time.php", {}},
      {"/config/deadlane%2Ejson", "/config/deadlane.json", {}},
      {"/%2e%2e/outside", "/../outside", {}},
      {"/a+b/c%20d", "/a+b/c d", {}},  // '+' is a space in the query only
      {"/%zz/%4", "/%zz/%4", {}},      // malformed escapes stay
      {"/x%00y", std::string("/x\0y", 4), {}},
      {"/count?gamesid=com.vantor.deadlane", "/count", {{"gamesid", "com.vantor.deadlane"}}},
      {"/count?gamesid=a%2Bb+c&x&&y=", "/count", {{"gamesid", "a+b c"}, {"x", ""}, {"y", ""}}},
      {"/count?k=1&k=2", "/count", {{"k", "1"}, {"k", "2"}}},
      {"/p%3Fq?a%3Db=c%26d", "/p?q", {{"a=b", "c&d"}}},
      {"/?", "/", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    std::string path;
    // The leftover entry shows that DecodeTarget replaces the contents of the query instead of
    // adding to them.
    Query query{{"stale", "value"}};
    PublisherHttpServer::DecodeTarget(c.target, &path, &query);
    EXPECT_EQ(path, c.path);
    // Multimap equality also compares the order of equal keys, so k=1 must come before k=2 as in
    // the target.
    EXPECT_EQ(query, c.query);
  }
}

TEST(PublisherDocuments, ShippedConfigurationIsTheReferenceDocumentForThisAppVersion) {
  const fs::path assets = fs::path(DEADLANE_SOURCE_DIR) / "assets" / "publisher";
  std::string text = ReadFile(assets / "config" / "deadlane.json");
  // The comparisons below are exact, so whitespace at the end of the file, such as a final
  // newline, is dropped first. Whitespace elsewhere still counts.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.pop_back();
  }
  const auto parsed = ConfigJson::ParseBaseData(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  // Written as the record writes itself: every key, in declared order.
  EXPECT_EQ(ConfigJson::ToJson(*parsed), text);
  // The newest version is this build's, so a local run does not stop at the update dialog.
  EXPECT_EQ(parsed->version.armv7, DEADLANE_APP_VERSION);
  // Starts from the defaults and overrides just the fields where the shipped document differs. Any
  // other difference fails the comparison, so a change to the defaults or to the app version needs
  // the same change in deadlane.json.
  BaseData reference = ReferenceConfig::DefaultBaseData();
  reference.version.armv7 = DEADLANE_APP_VERSION;
  // The house creative comes first, so a local run shows the menu ad it has downloaded.
  reference.MenuAds = {ADS::VANTOR, ADS::ADMOB};
  // The exit page promotes one game with a picture this server ships, named relative to the
  // document.
  reference.ExitGame.gameLink = "/creatives/exit_game.jpg";
  reference.ExitGame.gamePackage = "com.deadlane.ghostkart";
  EXPECT_EQ(text, ConfigJson::ToJson(reference));
  EXPECT_TRUE(fs::is_regular_file(assets / "creatives" / "exit_game.jpg"));

  EXPECT_NE(ReadFile(assets / "index.html").find("<html"), std::string::npos);
}

// Makes the asynchronous request blocking by waiting until it is done. Failures are not checked
// here: the whole request is returned so that callers can look at result, status code or text.
std::shared_ptr<engine::WebRequest> Fetch(const std::string& url) {
  auto request = engine::WebRequest::Get(url);
  request->SetTimeout(10);
  request->Send();
  while (!request->isDone()) {
    engine::WebRequest::WaitForAnyCompletion(0.1);
  }
  return request;
}

TEST_F(PublisherServerTest, ProgramAnnouncesItsPortServesTheGameAndLogsEachRequest) {
  PublisherProcess process(root_);
  ASSERT_TRUE(process.started());
  // This must be read first: the process is started with port 0, so the printed line is the only
  // source of the port number.
  const std::string first = process.ReadLine();
  const std::string announced = "listening on http://127.0.0.1:";
  ASSERT_EQ(first.rfind(announced, 0), 0u) << first;
  const std::string port = first.substr(announced.size());
  // Needed beside the digit check, which an empty string would pass.
  ASSERT_FALSE(port.empty());
  ASSERT_EQ(port.find_first_not_of("0123456789"), std::string::npos) << first;
  const std::string base = "http://127.0.0.1:" + port;

  const auto time = Fetch(base + "/time.php");
  EXPECT_EQ(time->result(), engine::WebRequest::Result::Success) << time->error();
  EXPECT_TRUE(IsServerTime(time->text())) << time->text();
  EXPECT_EQ(Fetch(base + "/gamedownload/installcount.php?gamesid=com.vantor.deadlane")->text(), "1");
  EXPECT_EQ(Fetch(base + "/gamedownload/installcount.php?gamesid=com.vantor.deadlane")->text(), "2");
  EXPECT_EQ(Fetch(base + "/config/deadlane.json")->text(), "{\"isalterAds\":true}");
  EXPECT_EQ(Fetch(base + "/")->text(), "<html>probe</html>");
  // Sends the escaped dots through the program's own request parsing, not just the handler. They
  // decode to "/../outside/secret.txt", and the client reports the 403 as a protocol error with
  // the code still readable.
  const auto escape = Fetch(base + "/%2e%2e/outside/secret.txt");
  EXPECT_EQ(escape->result(), engine::WebRequest::Result::ProtocolError);
  EXPECT_EQ(escape->responseCode(), 403);
  engine::WebRequest::ShutdownAll();

  // Stopping comes before ReadAll, which reads until the pipe closes or stays silent for ten
  // seconds. Exit status 0 also shows that the program ends in order on SIGTERM, since death by
  // the signal would give -1.
  EXPECT_EQ(process.Stop(), 0);
  const std::string log = process.ReadAll();
  EXPECT_NE(log.find("\"GET /time.php\" 200"), std::string::npos) << log;
  // The log holds the target as it was sent, still escaped, not the decoded path.
  EXPECT_NE(log.find("\"GET /%2e%2e/outside/secret.txt\" 403"), std::string::npos) << log;
}

}  // namespace

namespace {

// The shipped documents include the picture the desktop Facebook profile points at.
TEST(PublisherShippedDocumentsTest, ServesTheFacebookProfilePictureAsAPicture) {
  PublisherServer server(fs::path(DEADLANE_SOURCE_DIR) / "assets" / "publisher");
  const auto answer = server.Handle("GET", "/facebook/picture.png", {});
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.contentType, "image/png");
  engine::Texture picture;
  // Decoding the body proves that it is a real picture, which the content type alone does not.
  ASSERT_TRUE(engine::ImageConversion::LoadImage(picture, answer.body));
  EXPECT_EQ(picture.width, 128);
  EXPECT_EQ(picture.height, 128);
}

}  // namespace
