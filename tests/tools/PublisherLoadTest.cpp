// deadlane-publisher under load on loopback: slow and idle connections leave it answering
// everyone else, each connection has one deadline for its whole request, the number of open
// connections is capped, and a port another publisher listens on is refused. Each case runs the
// built program and talks to it over raw sockets; every wait is bounded.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/PublisherProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const fs::path kRoot = fs::path(DEADLANE_SOURCE_DIR) / "assets" / "publisher";
const std::string kTimeRequest = "GET /time.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
const std::string kTimeRequestThenClose = "GET /time.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads for at most `limit`: until the peer closes or, with `oneAnswer`, until one whole answer
// (head and Content-Length body) has come.
std::string Receive(int fd, milliseconds limit, bool oneAnswer) {
  std::string data;
  const auto end = Clock::now() + limit;
  for (;;) {
    if (oneAnswer) {
      const std::size_t head = data.find("\r\n\r\n");
      const std::size_t length = data.find("Content-Length: ");
      if (head != std::string::npos && length != std::string::npos && length < head &&
          data.size() >= head + 4 + std::stoul(data.substr(length + 16))) {
        return data;
      }
    }
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return data;
    char chunk[4096];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return data;
    data.append(chunk, static_cast<std::size_t>(n));
  }
}

struct Fetched {
  std::string answer;
  double ms = 0;
};

// A fresh client: connects, asks for the server time and reads the answer to the end.
Fetched FetchTime(int port) {
  const auto t0 = Clock::now();
  Fetched fetched;
  const int fd = Connect(port);
  if (fd >= 0 && SendAll(fd, kTimeRequestThenClose)) fetched.answer = Receive(fd, milliseconds(3000), false);
  fetched.ms = Ms(Clock::now() - t0);
  if (fd >= 0) ::close(fd);
  return fetched;
}

bool IsTimeAnswer(const std::string& answer) {
  // The body is dd-MM-yyyy#HH:mm:ss.
  const std::size_t body = answer.find("\r\n\r\n");
  return answer.rfind("HTTP/1.1 200 OK\r\n", 0) == 0 && body != std::string::npos && answer.size() == body + 4 + 19 &&
         answer[body + 4 + 10] == '#';
}

class PublisherLoadTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const int fd : fds_) ::close(fd);
  }
  int Open(int port) {
    const int fd = Connect(port);
    if (fd >= 0) fds_.push_back(fd);
    return fd;
  }
  std::vector<int> fds_;
};

TEST_F(PublisherLoadTest, SlowAndIdleConnectionsLeaveOthersAnsweredAndAreClosedAtTheRequestDeadline) {
  constexpr double kDeadlineMs = 1500;
  PublisherProcess publisher(kRoot, {"--header-timeout", "1.5"});
  ASSERT_TRUE(publisher.started());
  const int port = publisher.ReadListeningPort();
  ASSERT_GT(port, 0) << publisher.firstLine();

  struct Held {
    int fd;
    Clock::time_point waiting;  // since when the server waits for a request on it
    const char* kind;
    double closedAfterMs = -1;
  };
  std::vector<Held> held;
  // 64 idle: half never send a byte, half are kept alive after one answer.
  for (int i = 0; i < 64; ++i) {
    const int fd = Open(port);
    ASSERT_GE(fd, 0);
    if (i % 2 == 0) {
      held.push_back({fd, Clock::now(), "idle"});
      continue;
    }
    ASSERT_TRUE(SendAll(fd, kTimeRequest));
    const std::string first = Receive(fd, milliseconds(3000), true);
    ASSERT_TRUE(IsTimeAnswer(first)) << first;
    held.push_back({fd, Clock::now(), "kept alive"});
  }
  // 64 slow: a request head that never ends, one byte per connection every 100 ms.
  const std::string slowHead = "GET /time.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
  std::vector<int> slow;
  for (int i = 0; i < 64; ++i) {
    const int fd = Open(port);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, "G"));
    held.push_back({fd, Clock::now(), "slow"});
    slow.push_back(fd);
  }
  std::atomic<bool> dribbling{true};
  std::thread dribbler([&] {
    for (std::size_t sent = 1; dribbling.load(); ++sent) {
      const std::string byte(1, sent < slowHead.size() ? slowHead[sent] : 'a');
      for (const int fd : slow) ::send(fd, byte.data(), 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      pollfd none{-1, 0, 0};
      ::poll(&none, 1, 100);  // the pace of the slow clients
    }
  });

  // Fresh clients while all of them are open.
  std::vector<double> latencies;
  for (int i = 0; i < 5; ++i) {
    const Fetched fetched = FetchTime(port);
    EXPECT_TRUE(IsTimeAnswer(fetched.answer)) << fetched.answer;
    latencies.push_back(fetched.ms);
  }
  std::sort(latencies.begin(), latencies.end());
  EXPECT_LT(latencies[2], 100.0) << "median of five fresh /time.php requests, slowest " << latencies.back() << " ms";

  // Every held connection is closed by the server once its deadline passes, the slow ones
  // although they keep sending, and none before it.
  const auto giveUp = Clock::now() + milliseconds(static_cast<int>(kDeadlineMs) + 2500);
  std::size_t open = held.size();
  while (open > 0 && Clock::now() < giveUp) {
    std::vector<pollfd> polls;
    for (const Held& h : held) polls.push_back({h.closedAfterMs < 0 ? h.fd : -1, POLLIN, 0});
    if (::poll(polls.data(), polls.size(), 50) <= 0) continue;
    for (std::size_t i = 0; i < held.size(); ++i) {
      if (polls[i].revents == 0) continue;
      char chunk[512];
      const ssize_t n = ::recv(held[i].fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        held[i].closedAfterMs = Ms(Clock::now() - held[i].waiting);
        --open;
      }
    }
  }
  dribbling.store(false);
  dribbler.join();
  for (const Held& h : held) {
    SCOPED_TRACE(h.kind);
    EXPECT_GE(h.closedAfterMs, kDeadlineMs - 100);
    EXPECT_LE(h.closedAfterMs, kDeadlineMs + 2000);
  }
  const Fetched after = FetchTime(port);
  EXPECT_TRUE(IsTimeAnswer(after.answer)) << after.answer;
  EXPECT_EQ(publisher.Stop(), 0);
}

TEST_F(PublisherLoadTest, KeptAliveConnectionsAreReusedAndPipelinedRequestsAnsweredInOrder) {
  PublisherProcess publisher(kRoot);
  ASSERT_TRUE(publisher.started());
  const int port = publisher.ReadListeningPort();
  ASSERT_GT(port, 0) << publisher.firstLine();
  const int fd = Open(port);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, kTimeRequest));
  EXPECT_TRUE(IsTimeAnswer(Receive(fd, milliseconds(3000), true)));
  // Three requests in one write; the last asks to close.
  ASSERT_TRUE(SendAll(fd,
                      "HEAD /config/deadlane.json HTTP/1.1\r\nHost: h\r\n\r\n"
                      "DELETE /config/deadlane.json HTTP/1.1\r\nHost: h\r\n\r\n" +
                          kTimeRequestThenClose));
  const std::string answers = Receive(fd, milliseconds(3000), false);
  const std::size_t head = answers.find("HTTP/1.1 200 OK");
  const std::size_t refused = answers.find("HTTP/1.1 405 Method Not Allowed");
  const std::size_t time = answers.find("HTTP/1.1 200 OK", head + 1);
  ASSERT_NE(head, std::string::npos) << answers;
  ASSERT_NE(refused, std::string::npos) << answers;
  ASSERT_NE(time, std::string::npos) << answers;
  EXPECT_LT(head, refused);
  EXPECT_LT(refused, time);
  EXPECT_NE(answers.find("Allow: GET, HEAD"), std::string::npos) << answers;
  // The HEAD answer names the document's length and carries no body.
  const std::size_t length = fs::file_size(kRoot / "config" / "deadlane.json");
  EXPECT_NE(answers.find("Content-Length: " + std::to_string(length)), std::string::npos) << answers;
  EXPECT_TRUE(IsTimeAnswer(answers.substr(time))) << answers.substr(time);

  // A request the server cannot read gets an answer that says so, then the connection closes.
  struct Bad {
    std::string request;
    std::string status;
  };
  const std::vector<Bad> bad = {
      {"GARBAGE\r\n\r\n", "HTTP/1.1 400"},
      {"GET /time.php HTTP/1.1\r\nHost: h\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", "HTTP/1.1 431"},
      {"GET /time.php HTTP/1.1\r\nHost: h\r\nContent-Length: 100000\r\n\r\n", "HTTP/1.1 413"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.status);
    const int client = Open(port);
    ASSERT_GE(client, 0);
    SendAll(client, b.request);
    EXPECT_EQ(Receive(client, milliseconds(3000), false).rfind(b.status, 0), 0u);
  }
  EXPECT_EQ(publisher.Stop(), 0);
}

TEST_F(PublisherLoadTest, ConnectionsBeyondTheCapAreAnswered503AndServedOnceOneCloses) {
  PublisherProcess publisher(kRoot, {"--max-connections", "8"});
  ASSERT_TRUE(publisher.started());
  const int port = publisher.ReadListeningPort();
  ASSERT_GT(port, 0) << publisher.firstLine();
  std::vector<int> idle;
  for (int i = 0; i < 8; ++i) {
    idle.push_back(Open(port));
    ASSERT_GE(idle.back(), 0);
  }
  const Fetched over = FetchTime(port);
  EXPECT_EQ(over.answer.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0), 0u) << over.answer;

  // One of them leaves; the server notices on its own time, so a fresh client tries a bounded
  // number of times.
  ::shutdown(idle.front(), SHUT_RDWR);
  Fetched served;
  for (int attempt = 0; attempt < 100 && !IsTimeAnswer(served.answer); ++attempt) {
    served = FetchTime(port);
    if (!IsTimeAnswer(served.answer)) std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_TRUE(IsTimeAnswer(served.answer)) << served.answer;
  EXPECT_EQ(publisher.Stop(), 0);
  EXPECT_NE(publisher.ReadAll().find("refused: 8 connections open"), std::string::npos);
}

TEST_F(PublisherLoadTest, APortAnotherPublisherListensOnIsAnError) {
  PublisherProcess first(kRoot);
  ASSERT_TRUE(first.started());
  const int port = first.ReadListeningPort();
  ASSERT_GT(port, 0) << first.firstLine();

  PublisherProcess second(kRoot, {"--port", std::to_string(port)});
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.Wait(), 1);
  const std::string said = second.ReadAll();
  EXPECT_NE(said.find("cannot listen on 127.0.0.1:" + std::to_string(port) + ": Address already in use"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("listening on"), std::string::npos) << said;
  EXPECT_TRUE(IsTimeAnswer(FetchTime(port).answer));
  EXPECT_EQ(first.Stop(), 0);
}

}  // namespace
