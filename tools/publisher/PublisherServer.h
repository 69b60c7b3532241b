#pragma once
// The local stand-in for the publisher's servers: files under a root folder (configuration
// documents, creatives, the probe page), the server time and the install counter.

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

class PublisherServer {
 public:
  struct Response {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
  };
  using LocalClock = std::function<std::tm()>;

  static constexpr std::size_t kMaxGameIdLength = 100;
  static constexpr std::size_t kMaxCountedGames = 10000;

  // `now` gives the machine's local time; tests pass a fixed one.
  explicit PublisherServer(std::filesystem::path root, LocalClock now = MachineLocalTime);

  // `path` is the decoded request path, `query` the decoded query parameters.
  Response Handle(const std::string& method, const std::string& path,
                  const std::multimap<std::string, std::string>& query);

  // dd-MM-yyyy#HH:mm:ss, the form the game's server-time request reads.
  static std::string FormatTime(const std::tm& time);
  static std::tm MachineLocalTime();
  // An id is a package identifier or a similar short token: letters, digits, '.', '_' and '-'.
  static bool ValidGameId(const std::string& id);

  const std::filesystem::path& root() const { return root_; }

 private:
  Response CountInstall(const std::multimap<std::string, std::string>& query);
  Response ServeFile(const std::string& path) const;

  const std::filesystem::path root_;
  const LocalClock now_;
  std::mutex countsMutex_;  // requests are handled on the HTTP server's threads
  std::map<std::string, long long> counts_;
};
