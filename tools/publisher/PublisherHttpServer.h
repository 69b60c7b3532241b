#pragma once
// The publisher's HTTP side: an event-driven server (Boost.Beast on Asio) that hands each
// request to a PublisherServer. Idle and slow connections hold no thread, a whole request has
// one deadline however it trickles in, and the number of open connections is capped.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Result.h"

class PublisherServer;

class PublisherHttpServer {
 public:
  struct Limits {
    // From the moment a connection waits for a request (right after it opens, or after the
    // previous answer on a kept-alive connection) until the whole request has arrived. It is
    // not restarted by each byte, so a client that sends one byte at a time is closed too.
    std::chrono::milliseconds headerTimeout{10000};
    // Sending one answer, however slowly the client reads it.
    std::chrono::milliseconds writeTimeout{30000};
    // Connections open at once; a connection beyond it is answered 503 and closed.
    std::size_t maxConnections = 512;
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxBodyBytes = 64 * 1024;  // nothing here takes a body
    int threads = 2;
  };
  using Log = std::function<void(const std::string&)>;

  // `log` gets one line per request (and per refused connection), from the server's threads.
  PublisherHttpServer(PublisherServer& publisher, Log log, Limits limits);
  PublisherHttpServer(PublisherServer& publisher, Log log);
  ~PublisherHttpServer();
  PublisherHttpServer(const PublisherHttpServer&) = delete;
  PublisherHttpServer& operator=(const PublisherHttpServer&) = delete;

  // Binds `host` (a name or an address) and `port` (0 picks a free one) and starts serving on
  // the server's threads. The port bound, or the reason it cannot serve (a port that another
  // program listens on is such a reason).
  engine::Result<int> Start(const std::string& host, int port);
  // Closes the listening socket and every connection and joins the threads; also done on
  // destruction.
  void Stop();

  std::size_t OpenConnections() const { return open_.load(); }

  // Splits a request target into its decoded path and decoded query parameters ("%XX" in
  // both, '+' as a space in the query only); malformed escapes stay as they are.
  static void DecodeTarget(std::string_view target, std::string* path, std::multimap<std::string, std::string>* query);

 private:
  class Impl;
  class Session;

  void Accept();

  PublisherServer& publisher_;
  const Log log_;
  const Limits limits_;
  std::atomic<std::size_t> open_{0};
  std::unique_ptr<Impl> impl_;  // last: its connections count down open_ as they go
};
