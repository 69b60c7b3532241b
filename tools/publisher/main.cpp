// deadlane-publisher: the publisher's servers on loopback, for running the game against real HTTP.

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "tools/publisher/PublisherServer.h"

int main(int argc, char** argv) {
  CLI::App app{"Local publisher server: configuration documents, server time, creatives, install counter"};
  std::string host = "127.0.0.1";
  int port = 8765;
  std::string root = "assets/publisher";
  app.add_option("--host", host, "Address to listen on (loopback by default)");
  app.add_option("--port", port, "Port; 0 picks a free one")->check(CLI::Range(0, 65535));
  app.add_option("--root", root, "Folder whose files are served");
  CLI11_PARSE(app, argc, argv);

  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    std::cerr << "deadlane-publisher: --root " << root << " is not a folder\n";
    return 1;
  }

  // Signals are taken by one thread with sigwait, so that stopping the server runs as
  // ordinary code rather than inside a signal handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  httplib::Server server;
  PublisherServer publisher(root);
  std::mutex outputMutex;
  publisher.Mount(server, [&outputMutex](const std::string& line) {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::cout << line << std::endl;
  });

  const int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    std::cerr << "deadlane-publisher: cannot listen on " << host << ":" << port << "\n";
    return 1;
  }
  const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::cout << "listening on http://" << shownHost << ":" << bound << std::endl;
  }

  std::atomic<bool> listeningEnded{false};
  std::thread stopper([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    // A signal that arrives before the accept loop runs would be lost by a single stop().
    while (!listeningEnded.load()) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const bool served = server.listen_after_bind();
  listeningEnded.store(true);
  pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the stopper when listening ended by itself
  stopper.join();
  return served ? 0 : 1;
}
