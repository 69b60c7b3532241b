/*
 * Checks the install counter against a small HTTP server on loopback.
 * TrackInstallsHandler::Initialize sends the package identifier, and after a successful answer it
 * stores a key in PlayerPrefs that keeps later runs from counting again. CounterServer records the
 * requests and can answer with an error status, while RunInitialize steps engine frames until the
 * coroutine has ended. The cases cover success, failure followed by a retry, an identifier with
 * special characters, and a start-up that must not count.
 */
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analytics/TrackInstallsHandler.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "tests/analytics/AnalyticsFixture.h"

using engine::PlayerPrefs;

namespace {

// The publisher's install counter on loopback: answers with the running count, or with the
// status a test chose; records each request's path and gamesid.
class CounterServer {
 public:
  CounterServer() {
    server_.Get("/gamedownload/installcount.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // Recorded before the status is looked at, so requests that get an error answer are listed
      // and counted too.
      requests_.push_back({req.path, req.get_param_value("gamesid"), req.get_param_value_count("gamesid")});
      if (status_ != 200) {
        res.status = status_;
        res.set_content("no", "text/plain");
        return;
      }
      res.set_content(std::to_string(requests_.size()), "text/plain");
    });
    // One request per connection, so stopping never waits for an idle keep-alive client.
    server_.set_keep_alive_max_count(1);
    // The port is bound before the thread starts, so base() gives a usable address as soon as the
    // constructor is done.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~CounterServer() {
    // The thread sits in listen_after_bind until the server is stopped, so joining first would
    // wait forever.
    server_.stop();
    thread_.join();
  }

  struct Seen {
    std::string path;
    std::string gamesid;
    // Tells one parameter from several of the same name, which the value alone would not show.
    std::size_t gamesidCount;
  };
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void AnswerWith(int status) {
    std::lock_guard lock(mutex_);
    status_ = status;
  }
  std::vector<Seen> requests() {
    // Returns a copy made under the lock, so a test can read it while the server thread goes on
    // adding requests.
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Guards status_ and requests_, which the test thread and the server's threads both use.
  std::mutex mutex_;
  int status_ = 200;
  std::vector<Seen> requests_;
};

class TrackInstallsTest : public AnalyticsTest {
 protected:
  TrackInstallsHandler& Handler(const std::string& server) {
    auto& handler = engine::SceneManager::CreateObject("TrackInstallsHandler").AddComponent<TrackInstallsHandler>();
    handler.TrackServer = server;
    return handler;
  }
  // Runs Initialize to its end by stepping the engine clock.
  bool RunInitialize(TrackInstallsHandler& handler) {
    bool finished = false;
    // The coroutine takes its data as parameters, not captures: parameters live in its frame,
    // while captures would vanish with the temporary lambda at the end of this statement. Both are
    // references, so handler and finished must outlast the routine.
    handler.StartCoroutine([](TrackInstallsHandler& h, bool& done) -> engine::Routine {
      co_await h.Initialize();
      done = true;
    }(handler, finished));
    return PumpUntil([&] { return finished; });
  }
};

}  // namespace

TEST_F(TrackInstallsTest, CountsTheInstallOnceAndRemembersItOnDisk) {
  CounterServer server;
  engine::Application::Settings().identifier = "com.deadlane.highway";
  auto& handler = Handler(server.base());
  ASSERT_TRUE(RunInitialize(handler));

  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/gamedownload/installcount.php");
  EXPECT_EQ(seen[0].gamesid, "com.deadlane.highway");
  EXPECT_TRUE(handler.isInitialized);
  EXPECT_TRUE(Logged("Download count increased Successfully"));
  // Saved at once, not only at the next pause or quit.
  PlayerPrefs::Unload();
  // After Unload the value has to come from disk, so finding it proves that the handler saved it.
  EXPECT_EQ(PlayerPrefs::GetString(TrackInstallsHandler::kCountedKey), "Increased");

  // A counted install is never counted again; the routine ends without touching the flag.
  handler.isInitialized = false;
  ASSERT_TRUE(RunInitialize(handler));
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_FALSE(handler.isInitialized);
}

TEST_F(TrackInstallsTest, AFailedCountIsLoggedNotRememberedAndTriedAgainNextTime) {
  struct Case {
    const char* name;
    int status;  // 0: nothing listens
  };
  for (const Case c : {Case{"server error", 500}, Case{"not found", 404}, Case{"no server", 0}}) {
    SCOPED_TRACE(c.name);
    // The retry at the end of each round stores the counted key, which would make the next round's
    // first run stop without a request.
    PlayerPrefs::DeleteAll();
    // Cleared because the success line of the previous round's retry would break the check that no
    // success was logged.
    logs_.clear();
    CounterServer server;
    server.AnswerWith(c.status);
    testsupport::FaultServer refused(testsupport::FaultServer::Mode::Refuse);
    // For status 0 the handler is pointed at the refusing server, so the counter server is used
    // only by the retry.
    auto& handler = Handler(c.status ? server.base() : refused.url(""));
    ASSERT_TRUE(RunInitialize(handler));
    EXPECT_TRUE(Logged("Download count couldn't be increased"));
    EXPECT_FALSE(Logged("Download count increased Successfully"));
    EXPECT_FALSE(PlayerPrefs::HasKey(TrackInstallsHandler::kCountedKey));
    // The flag means that the attempt has ended, not that the install was counted: it is set after
    // a failure as well.
    EXPECT_TRUE(handler.isInitialized);

    server.AnswerWith(200);
    handler.TrackServer = server.base();
    ASSERT_TRUE(RunInitialize(handler));
    EXPECT_TRUE(PlayerPrefs::HasKey(TrackInstallsHandler::kCountedKey));
  }
}

TEST_F(TrackInstallsTest, ThePackageIdentifierStaysOneQueryValue) {
  CounterServer server;
  // Sent unescaped, the "&" would start a second gamesid and the "#" would cut off the rest. Both
  // must come back as part of a single value.
  engine::Application::Settings().identifier = "com.odd id&gamesid=other#frag";
  auto& handler = Handler(server.base());
  ASSERT_TRUE(RunInitialize(handler));
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].gamesid, "com.odd id&gamesid=other#frag");
  EXPECT_EQ(seen[0].gamesidCount, 1u);
}

TEST_F(TrackInstallsTest, TheStartUpDoesNotRunTheCounter) {
  CounterServer server;
  BootToNextScene(true, [&] { TrackInstallsHandler::Instance->TrackServer = server.base(); });
  // 50 frames of 0.1 make 5 seconds of engine time, which gives a delayed request the chance to
  // appear.
  engine::Engine::RunFrames(50, 0.1f);
  ASSERT_NE(TrackInstallsHandler::Instance, nullptr);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(TrackInstallsHandler::Instance->isInitialized);
  EXPECT_FALSE(PlayerPrefs::HasKey(TrackInstallsHandler::kCountedKey));
}
