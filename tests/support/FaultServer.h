#pragma once
// A loopback HTTP server for tests that fails in one chosen way: each instance has its own
// ephemeral port and one thread, which the destructor stops without waiting on any client.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class FaultServer {
 public:
  enum class Mode {
    Refuse,               // the port is bound but nobody listens: connecting is refused
    Stall,                // accepts and reads the request, never answers
    Trickle,              // answers, then sends the body one byte per second
    ResetMidBody,         // sends the head and part of the body, then resets the connection
    ServerError,          // 500 with an HTML page
    HugeBody,             // 200 with a 100 MB body, generated as it is sent
    Truncated,            // announces more bytes than it sends, then closes in order
    WrongContentType,     // 200 whose content type does not match the body (HTML as image/jpeg)
    Text,                 // 200 with the given body and content type
    HugeBodyUnannounced,  // 200 with a 100 MB body and no length: only the reader can stop it
  };

  static constexpr std::uint64_t kHugeBodyBytes = 100'000'000;
  static constexpr std::size_t kTruncatedMissingBytes = 1000;

  // `body` and `contentType` replace the mode's defaults where the mode sends a body.
  explicit FaultServer(Mode mode, std::string body = {}, std::string contentType = {})
      : mode_(mode), body_(std::move(body)), contentType_(std::move(contentType)) {
    FillDefaults();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) {
      throw std::runtime_error("FaultServer: socket failed");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      throw std::runtime_error("FaultServer: bind failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (mode_ == Mode::Refuse) {
      return;  // keeping the port bound stops anyone else from taking it
    }
    if (::listen(fd_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
      ::close(fd_);
      throw std::runtime_error("FaultServer: listen failed");
    }
    thread_ = std::thread([this] { Loop(); });
  }

  ~FaultServer() {
    Stop();
    ::close(fd_);
  }

  // Stops serving: every client connection is closed and the counters keep their last values.
  void Stop() {
    if (thread_.joinable()) {
      const char byte = 1;
      [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
      thread_.join();
      ::close(wake_[0]);
      ::close(wake_[1]);
    }
  }

  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::size_t connections() const { return connections_.load(); }
  std::size_t requests() const { return requests_.load(); }
  // Bytes written to clients so far (heads and bodies).
  std::uint64_t bytesSent() const { return bytesSent_.load(); }
  // Connections accepted and not yet closed.
  std::size_t openConnections() const { return open_.load(); }
  // The head of the last request received (request line and headers).
  std::string lastRequest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastRequest_;
  }

 private:
  using Clock = std::chrono::steady_clock;

  struct Client {
    int fd = -1;
    std::string in;
    bool answered = false;
    std::string out;
    std::size_t outPos = 0;
    std::uint64_t toGenerate = 0;  // bytes of generated body still to send
    std::size_t trickled = 0;      // body bytes sent so far by Trickle
    bool trickling = false;
    Clock::time_point nextByte{};
    bool closeWhenSent = false;
    bool resetWhenSent = false;
    Clock::time_point resetAt{};
    bool resetArmed = false;
    bool closed = false;
  };

  void FillDefaults() {
    auto orDefault = [](std::string& value, const char* fallback) {
      if (value.empty()) {
        value = fallback;
      }
    };
    switch (mode_) {
      case Mode::Trickle: orDefault(body_, "0123456789"); break;
      case Mode::ResetMidBody:
        if (body_.empty()) {
          body_.assign(4096, 'r');
        }
        break;
      case Mode::ServerError:
        orDefault(body_,
                  "<html><head><title>500 Internal Server Error</title></head>"
                  "<body><h1>Internal Server Error</h1></body></html>");
        orDefault(contentType_, "text/html");
        break;
      case Mode::Truncated:
        orDefault(body_, "{\"InterstitialAdsShowingType\":1,\"RewardedAdsShow");
        orDefault(contentType_, "application/json");
        break;
      case Mode::WrongContentType:
        orDefault(body_, "<html><body>Not an image</body></html>");
        orDefault(contentType_, "image/jpeg");
        break;
      default: break;
    }
    orDefault(contentType_, "text/plain");
  }

  static std::string Head(const char* status, const std::string& type, std::uint64_t length) {
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
  }

  void Answer(Client& client) {
    switch (mode_) {
      case Mode::Refuse:
      case Mode::Stall: return;
      case Mode::Trickle:
        client.out = Head("200 OK", contentType_, body_.size());
        client.trickling = true;
        client.nextByte = Clock::now();
        return;
      case Mode::ResetMidBody:
        client.out = Head("200 OK", contentType_, body_.size() * 16) + body_;
        client.resetWhenSent = true;
        return;
      case Mode::ServerError: client.out = Head("500 Internal Server Error", contentType_, body_.size()) + body_; break;
      case Mode::HugeBody:
        client.out = Head("200 OK", "application/octet-stream", kHugeBodyBytes);
        client.toGenerate = kHugeBodyBytes;
        break;
      case Mode::HugeBodyUnannounced:
        client.out = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        client.toGenerate = kHugeBodyBytes;
        break;
      case Mode::Truncated:
        client.out = Head("200 OK", contentType_, body_.size() + kTruncatedMissingBytes) + body_;
        break;
      case Mode::WrongContentType:
      case Mode::Text: client.out = Head("200 OK", contentType_, body_.size()) + body_; break;
    }
    client.closeWhenSent = true;
  }

  void Receive(Client& client) {
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        if (client.in.size() < (1u << 20)) {
          client.in.append(buffer, static_cast<std::size_t>(n));
        }
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        Close(client, false);
      }
      break;
    }
    if (client.closed || client.answered || client.in.empty()) {
      return;
    }
    // Anything that does not start like an HTTP request (a TLS hello, for one) gets a plain 400,
    // the way an ordinary HTTP server answers it.
    const auto first = static_cast<unsigned char>(client.in[0]);
    if (first < 'A' || first > 'Z') {
      client.answered = true;
      if (mode_ != Mode::Stall) {
        client.out = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        client.closeWhenSent = true;
      }
      return;
    }
    const std::size_t end = client.in.find("\r\n\r\n");
    if (end == std::string::npos) {
      return;
    }
    client.answered = true;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      lastRequest_ = client.in.substr(0, end);
    }
    requests_.fetch_add(1);
    Answer(client);
  }

  void Send(Client& client) {
    static const std::string chunk(64 * 1024, 'x');
    while (!client.closed) {
      if (client.outPos >= client.out.size()) {
        client.out.clear();
        client.outPos = 0;
        if (client.toGenerate == 0) {
          break;
        }
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), client.toGenerate));
        client.out.assign(chunk, 0, n);
        client.toGenerate -= n;
      }
      const ssize_t n = ::send(client.fd, client.out.data() + client.outPos, client.out.size() - client.outPos,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        client.outPos += static_cast<std::size_t>(n);
        bytesSent_.fetch_add(static_cast<std::uint64_t>(n));
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
      }
      Close(client, false);
      return;
    }
    if (client.closed || client.toGenerate > 0 || !client.out.empty()) {
      return;
    }
    if (client.trickling) {
      if (client.trickled >= body_.size()) {
        Close(client, false);
      }
      return;
    }
    if (client.resetWhenSent && !client.resetArmed) {
      // Let the partial body reach the client first, so the reset lands in the middle of it.
      client.resetArmed = true;
      client.resetAt = Clock::now() + std::chrono::milliseconds(100);
      return;
    }
    if (client.closeWhenSent) {
      Close(client, false);
    }
  }

  void Tick(Client& client, Clock::time_point now) {
    if (client.trickling && client.out.empty() && client.trickled < body_.size() && now >= client.nextByte) {
      client.out.assign(1, body_[client.trickled++]);
      client.outPos = 0;
      client.nextByte = now + std::chrono::seconds(1);
    }
    if (client.resetArmed && now >= client.resetAt) {
      Close(client, true);
    }
  }

  void Close(Client& client, bool reset) {
    if (client.closed) {
      return;
    }
    open_.fetch_sub(1);
    if (reset) {
      linger hard{1, 0};
      ::setsockopt(client.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    } else {
      ::shutdown(client.fd, SHUT_WR);
    }
    ::close(client.fd);
    client.closed = true;
  }

  int NextTimeoutMs(Clock::time_point now) const {
    Clock::time_point next = Clock::time_point::max();
    for (const Client& client : clients_) {
      if (client.trickling && client.trickled < body_.size()) {
        next = std::min(next, client.nextByte);
      }
      if (client.resetArmed) {
        next = std::min(next, client.resetAt);
      }
    }
    if (next == Clock::time_point::max()) {
      return -1;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::clamp<long long>(ms + 1, 0, 1000));
  }

  void Loop() {
    for (;;) {
      std::vector<pollfd> fds;
      fds.push_back({wake_[0], POLLIN, 0});
      fds.push_back({fd_, POLLIN, 0});
      for (const Client& client : clients_) {
        const bool pending = client.outPos < client.out.size() || client.toGenerate > 0;
        fds.push_back({client.fd, static_cast<short>(POLLIN | (pending ? POLLOUT : 0)), 0});
      }
      const int ready = ::poll(fds.data(), fds.size(), NextTimeoutMs(Clock::now()));
      if (ready < 0 && errno != EINTR) {
        break;
      }
      if (fds[0].revents != 0) {
        break;
      }
      for (std::size_t i = 0; i < clients_.size(); ++i) {
        Client& client = clients_[i];
        const short events = fds[i + 2].revents;
        if ((events & (POLLIN | POLLHUP | POLLERR)) != 0) {
          Receive(client);
        }
        if (!client.closed) {
          Send(client);
        }
        if (!client.closed) {
          Tick(client, Clock::now());
        }
        if (!client.closed) {
          Send(client);
        }
      }
      clients_.erase(std::remove_if(clients_.begin(), clients_.end(), [](const Client& c) { return c.closed; }),
                     clients_.end());
      if ((fds[1].revents & POLLIN) != 0) {
        for (;;) {
          const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
          if (fd < 0) {
            break;
          }
          connections_.fetch_add(1);
          open_.fetch_add(1);
          Client client;
          client.fd = fd;
          clients_.push_back(std::move(client));
        }
      }
    }
    for (Client& client : clients_) {
      Close(client, false);
    }
    clients_.clear();
  }

  const Mode mode_;
  std::string body_;
  std::string contentType_;
  int fd_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  std::vector<Client> clients_;  // server thread only
  std::atomic<std::size_t> connections_{0};
  std::atomic<std::size_t> requests_{0};
  std::atomic<std::uint64_t> bytesSent_{0};
  std::atomic<std::size_t> open_{0};
  mutable std::mutex mutex_;
  std::string lastRequest_;
};

}  // namespace testsupport
