// deadlane-publisher: the publisher's servers on loopback, for running the game against real HTTP.

#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>

#include "tools/publisher/PublisherHttpServer.h"
#include "tools/publisher/PublisherServer.h"

// Returns 1 when the root is not a folder or the server cannot listen, and 0 after a stop by
// signal. Command-line errors and --help return from CLI11_PARSE before anything is started.
int main(int argc, char** argv) {
  CLI::App app{"Local publisher server: configuration documents, server time, creatives, install counter"};
  std::string host = "127.0.0.1";
  int port = 8765;
  std::string root = "assets/publisher";
  PublisherHttpServer::Limits limits;
  // The option is in seconds while the limit is in milliseconds, so the default of 10000 ms is
  // offered as 10.
  double headerTimeout = std::chrono::duration<double>(limits.headerTimeout).count();
  app.add_option("--host", host, "Address to listen on (loopback by default)");
  app.add_option("--port", port, "Port; 0 picks a free one (the line 'listening on' names it)")
      ->check(CLI::Range(0, 65535));
  app.add_option("--root", root, "Folder whose files are served");
  app.add_option("--header-timeout", headerTimeout,
                 "Seconds a connection has to deliver a whole request, counted from when it waits for one "
                 "(a kept-alive connection idle that long is closed)")
      ->check(CLI::Range(0.01, 3600.0))
      ->capture_default_str();
  app.add_option("--max-connections", limits.maxConnections,
                 "Connections open at once; one more is answered 503 and closed")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  // Rounds instead of truncating, since a product such as 1.005 * 1000 can land just below 1005.
  // The smallest accepted value, 0.01, becomes 10 ms.
  limits.headerTimeout = std::chrono::milliseconds(std::lround(headerTimeout * 1000.0));

  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    std::cerr << "deadlane-publisher: --root " << root << " is not a folder\n";
    return 1;
  }

  // Signals are taken by this thread with sigwait, so that stopping the server runs as
  // ordinary code rather than inside a signal handler; the server's threads inherit the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before Start creates threads: a thread with these signals unblocked could take one
  // with its default action, ending the process without Stop.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A write to a pipe or socket whose reader has gone then returns an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);

  // The publisher and the output mutex are declared before the server, so they outlive it; its
  // threads use both until its destructor has joined them.
  PublisherServer publisher(root);
  std::mutex outputMutex;
  PublisherHttpServer server(
      publisher,
      [&outputMutex](const std::string& line) {
        std::lock_guard<std::mutex> lock(outputMutex);
        std::cout << line << std::endl;
      },
      limits);
  const auto started = server.Start(host, port);
  if (!started) {
    std::cerr << "deadlane-publisher: cannot listen on " << host << ":" << port << ": " << started.error() << "\n";
    return 1;
  }
  const int bound = *started;
  // An IPv6 address needs brackets in a URL to keep its colons apart from the port's: "::1" is
  // shown as "[::1]".
  const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  {
    // The server's threads are already running and may be logging, so this line takes the same
    // lock.
    std::lock_guard<std::mutex> lock(outputMutex);
    std::cout << "listening on http://" << shownHost << ":" << bound << std::endl;
  }

  int received = 0;
  // A signal that came during startup is still pending because it was blocked, so this returns at
  // once.
  sigwait(&stopSignals, &received);
  server.Stop();
  return 0;
}
