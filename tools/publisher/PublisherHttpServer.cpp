#include "tools/publisher/PublisherHttpServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "engine/Log.h"
#include "tools/publisher/PublisherServer.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += plusIsSpace && c == '+' ? ' ' : c;
  }
  return out;
}

constexpr std::chrono::seconds kLingerTime{1};
constexpr std::size_t kMaxDrained = 1 << 20;

// Written straight to a connection over the cap, which gets no session of its own.
const std::string kTooManyConnections = [] {
  const std::string body = "Service Unavailable: too many connections\n";
  return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}();

bool IsParseError(const beast::error_code& ec) {
  return ec.category() == make_error_code(http::error::bad_target).category();
}

}  // namespace

void PublisherHttpServer::DecodeTarget(std::string_view target, std::string* path,
                                       std::multimap<std::string, std::string>* query) {
  const std::size_t mark = target.find('?');
  *path = Decode(target.substr(0, mark), false);
  query->clear();
  if (mark == std::string_view::npos) {
    return;
  }
  std::string_view rest = target.substr(mark + 1);
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty()) {
      continue;
    }
    const std::size_t eq = pair.find('=');
    query->emplace(Decode(pair.substr(0, eq), true),
                   eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1), true));
  }
}

class PublisherHttpServer::Impl {
 public:
  explicit Impl(int threads) : ioc(threads), acceptor(ioc), retry(ioc), threadCount(threads) {}

  net::io_context ioc;
  tcp::acceptor acceptor;
  net::steady_timer retry;  // waits out a failed accept (such as running out of descriptors)
  const int threadCount;
  std::vector<std::thread> threads;
};

// One connection: read a request under the request deadline, answer it, and either wait for
// the next (keep-alive) or close. Every step runs on the connection's strand; between steps
// the connection is only a pending operation in the event loop.
class PublisherHttpServer::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket&& socket, PublisherHttpServer& owner) : stream_(std::move(socket)), owner_(owner) {
    ++owner_.open_;
    beast::error_code ec;
    remote_ = stream_.socket().remote_endpoint(ec).address().to_string();
    stream_.socket().set_option(tcp::no_delay(true), ec);
  }
  ~Session() { --owner_.open_; }

  void Start() {
    net::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::ReadRequest, shared_from_this()));
  }

 private:
  void ReadRequest() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(owner_.limits_.maxHeaderBytes));
    parser_->body_limit(owner_.limits_.maxBodyBytes);
    stream_.expires_after(owner_.limits_.headerTimeout);
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::OnRead, shared_from_this()));
  }

  void OnRead(beast::error_code ec, std::size_t) {
    if (ec == http::error::header_limit) {
      return Answer(431, "Request Header Fields Too Large\n");
    }
    if (ec == http::error::body_limit) {
      return Answer(413, "Payload Too Large\n");
    }
    if (ec && IsParseError(ec) && ec != http::error::end_of_stream && ec != http::error::partial_message) {
      return Answer(400, "Bad Request\n");
    }
    if (ec) {
      return Close();  // the client left, or the deadline passed
    }
    const auto& request = parser_->get();
    const std::string target(request.target());
    std::string path;
    std::multimap<std::string, std::string> query;
    DecodeTarget(target, &path, &query);
    const std::string method(request.method_string());
    PublisherServer::Response answer = owner_.publisher_.Handle(method, path, query);

    auto response = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(answer.status),
                                                                        request.version());
    response->set(http::field::server, "deadlane-publisher");
    response->set(http::field::content_type, answer.contentType);
    if (answer.status == 405) {
      response->set(http::field::allow, "GET, HEAD");
    }
    response->keep_alive(request.keep_alive());
    const std::size_t size = answer.body.size();
    if (request.method() == http::verb::head) {
      response->content_length(size);  // the length a GET would get, without the body
    } else {
      response->body() = std::move(answer.body);
      response->prepare_payload();
    }
    // Request lines come from the network: control characters stay out of the log.
    owner_.log_(engine::Log::Printable(remote_ + " \"" + method + " " + target + "\" ") +
                std::to_string(answer.status) + " " + std::to_string(size));
    Send(std::move(response));
  }

  // An answer to a request that could not be read; the connection closes after it.
  void Answer(int status, std::string body) {
    auto response = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(status), 11);
    response->set(http::field::server, "deadlane-publisher");
    response->set(http::field::content_type, "text/plain");
    response->keep_alive(false);
    response->body() = std::move(body);
    response->prepare_payload();
    owner_.log_(remote_ + " unreadable request: " + std::to_string(status));
    Send(std::move(response));
  }

  void Send(std::shared_ptr<http::response<http::string_body>> response) {
    stream_.expires_after(owner_.limits_.writeTimeout);
    http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
      if (ec) {
        return self->Close();
      }
      if (response->need_eof()) {
        return self->Linger();
      }
      self->ReadRequest();
    });
  }

  // Closes after an answer without losing it: closing a socket that still holds unread input
  // resets the connection, and a reset can throw away the answer before the client reads it.
  // So the sending side closes first and what the client still sends is read and dropped, for
  // a short while and up to a bound.
  void Linger() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.expires_after(kLingerTime);
    Drain();
  }
  void Drain() {
    stream_.async_read_some(net::buffer(drain_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      self->drained_ += n;
      if (ec || self->drained_ > kMaxDrained) {
        return self->Close();
      }
      self->Drain();
    });
  }

  void Close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.close();
  }

  beast::tcp_stream stream_;
  PublisherHttpServer& owner_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string remote_;
  std::array<char, 4096> drain_;
  std::size_t drained_ = 0;
};

PublisherHttpServer::PublisherHttpServer(PublisherServer& publisher, Log log, Limits limits)
    : publisher_(publisher), log_(std::move(log)), limits_(limits) {}

PublisherHttpServer::PublisherHttpServer(PublisherServer& publisher, Log log)
    : PublisherHttpServer(publisher, std::move(log), Limits{}) {}

PublisherHttpServer::~PublisherHttpServer() { Stop(); }

engine::Result<int> PublisherHttpServer::Start(const std::string& host, int port) {
  Stop();
  impl_ = std::make_unique<Impl>(std::max(1, limits_.threads));
  Impl& impl = *impl_;
  beast::error_code ec;
  tcp::resolver resolver(impl.ioc);
  const auto endpoints =
      resolver.resolve(host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
  if (ec || endpoints.empty()) {
    impl_.reset();
    return engine::Error("cannot resolve " + host + (ec ? ": " + ec.message() : std::string()));
  }
  const tcp::endpoint endpoint = endpoints.begin()->endpoint();
  impl.acceptor.open(endpoint.protocol(), ec);
  // Address reuse lets a restarted server bind past connections still in TIME_WAIT; unlike
  // port reuse it never lets a second server listen on a port that one listens on.
  if (!ec) impl.acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) impl.acceptor.bind(endpoint, ec);
  if (!ec) impl.acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    impl_.reset();
    return engine::Error(ec.message());
  }
  const int bound = impl.acceptor.local_endpoint(ec).port();
  if (ec || bound <= 0) {
    impl_.reset();
    return engine::Error(ec ? ec.message() : "no port was bound");
  }

  Accept();
  for (int i = 0; i < impl.threadCount; ++i) {
    impl.threads.emplace_back([&impl] { impl.ioc.run(); });
  }
  return bound;
}

// Accepts one connection at a time; each gets its own strand so that the threads share the
// connections while each connection's steps stay in order.
void PublisherHttpServer::Accept() {
  Impl& impl = *impl_;
  impl.acceptor.async_accept(net::make_strand(impl.ioc), [this, &impl](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || !impl.acceptor.is_open()) {
      return;
    }
    if (ec) {
      log_("accept failed: " + ec.message());
      impl.retry.expires_after(std::chrono::milliseconds(100));
      impl.retry.async_wait([this](beast::error_code waited) {
        if (!waited) Accept();
      });
      return;
    }
    if (open_.load() >= limits_.maxConnections) {
      beast::error_code ignored;
      const std::string remote = socket.remote_endpoint(ignored).address().to_string();
      socket.non_blocking(true, ignored);
      // A request that already came is read first, so that closing does not reset the answer.
      std::array<char, 4096> request;
      socket.read_some(net::buffer(request), ignored);
      socket.write_some(net::buffer(kTooManyConnections), ignored);
      socket.shutdown(tcp::socket::shutdown_send, ignored);
      socket.close(ignored);
      log_(remote + " refused: " + std::to_string(limits_.maxConnections) + " connections open");
    } else {
      std::make_shared<Session>(std::move(socket), *this)->Start();
    }
    Accept();
  });
}

void PublisherHttpServer::Stop() {
  if (!impl_) {
    return;
  }
  impl_->ioc.stop();
  for (auto& thread : impl_->threads) {
    thread.join();
  }
  beast::error_code ec;
  impl_->acceptor.close(ec);
  // Destroying the event loop destroys the operations still pending, and with them the
  // connections they hold.
  impl_.reset();
}
