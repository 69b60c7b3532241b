/*
 * Turns an already decoded request into a complete in-memory Response, with no networking of its
 * own. Handle checks the method first, then compares the path with two fixed endpoints, the clock
 * and the install counter; every other path is looked up as a file below the root. The install
 * counts are the one piece of state that changes between requests, so a mutex guards them. They
 * live only in memory, and a new object counts from zero.
 */
#include "tools/publisher/PublisherServer.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

PublisherServer::Response Plain(int status, std::string body) {
  PublisherServer::Response response;
  response.status = status;
  response.body = std::move(body);
  return response;
}

// The extension is lower-cased before the lookup, so "A.PNG" gives image/png. A missing or
// unlisted extension gives application/octet-stream.
std::string ContentType(const fs::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  static const std::map<std::string, std::string> kTypes = {
      {".json", "application/json"}, {".txt", "text/plain"},  {".html", "text/html"},     {".htm", "text/html"},
      {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"}, {".png", "image/png"},      {".gif", "image/gif"},
      {".mp4", "video/mp4"},         {".css", "text/css"},    {".js", "text/javascript"},
  };
  const auto it = kTypes.find(ext);
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

// True when `inner` is `outer` or lies below it; both must be canonical.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  // Compares whole path components rather than characters, so "/srv/pub2" is not taken to lie
  // within "/srv/pub".
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) {
      continue;  // a trailing separator of the root
    }
    if (i == inner.end() || *i != *o) {
      return false;
    }
  }
  return true;
}

}  // namespace

PublisherServer::PublisherServer(fs::path root, LocalClock now) : root_(std::move(root)), now_(std::move(now)) {}

std::tm PublisherServer::MachineLocalTime() {
  const std::time_t now = std::time(nullptr);
  // localtime_r fills this local struct; localtime would share one static buffer between the
  // threads that handle requests.
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string PublisherServer::FormatTime(const std::tm& time) {
  char text[64];
  // tm_mon counts from 0 and tm_year from 1900, so month 2 and year 124 print as 03 and 2024, as
  // in "05-03-2024#07:08:09".
  std::snprintf(text, sizeof text, "%02d-%02d-%04d#%02d:%02d:%02d", time.tm_mday, time.tm_mon + 1, time.tm_year + 1900,
                time.tm_hour, time.tm_min, time.tm_sec);
  return text;
}

bool PublisherServer::ValidGameId(const std::string& id) {
  if (id.empty() || id.size() > kMaxGameIdLength) {
    return false;
  }
  for (const char c : id) {
    // std::isalnum is undefined for negative values, which a plain char can hold for bytes above
    // 0x7f.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) == 0 && c != '.' && c != '_' && c != '-') {
      return false;
    }
  }
  return true;
}

PublisherServer::Response PublisherServer::Handle(const std::string& method, const std::string& path,
                                                  const std::multimap<std::string, std::string>& query) {
  if (method != "GET" && method != "HEAD") {
    return Plain(405, "Method Not Allowed\n");
  }
  if (path == "/time.php") {
    return Plain(200, FormatTime(now_()));
  }
  if (path == "/gamedownload/installcount.php") {
    return CountInstall(query);
  }
  return ServeFile(path);
}

PublisherServer::Response PublisherServer::CountInstall(const std::multimap<std::string, std::string>& query) {
  const auto it = query.find("gamesid");
  if (it == query.end() || !ValidGameId(it->second)) {
    return Plain(400, "Bad Request: gamesid must be 1 to 100 letters, digits, '.', '_' or '-'\n");
  }
  // Held across lookup, insertion and increment, so two simultaneous requests for one id get
  // different numbers.
  std::lock_guard<std::mutex> lock(countsMutex_);
  auto count = counts_.find(it->second);
  if (count == counts_.end()) {
    // The limit stops only new ids; an id already in the map keeps counting when the map is full.
    if (counts_.size() >= kMaxCountedGames) {
      return Plain(503, "Service Unavailable: too many games counted\n");
    }
    count = counts_.emplace(it->second, 0).first;
  }
  // A new entry starts at 0 and is incremented before it is printed, so the first answer is "1".
  return Plain(200, std::to_string(++count->second));
}

PublisherServer::Response PublisherServer::ServeFile(const std::string& path) const {
  // A decoded "%00" can put a null character here, and the system's file calls would end the name
  // at it.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
    return Plain(400, "Bad Request\n");
  }
  // Normalise first: ".." may climb inside the root but never above it.
  std::vector<std::string> parts;
  // "/a/./b//../c" leaves the parts a and c: empty and "." segments are dropped, and ".." removes
  // b.
  std::stringstream segments(path);
  for (std::string segment; std::getline(segments, segment, '/');) {
    if (segment.empty() || segment == ".") {
      continue;
    }
    if (segment == "..") {
      if (parts.empty()) {
        return Plain(403, "Forbidden\n");
      }
      parts.pop_back();
      continue;
    }
    parts.push_back(segment);
  }
  fs::path file = root_;
  for (const std::string& part : parts) {
    file /= part;
  }
  std::error_code ec;
  if (fs::is_directory(file, ec)) {
    file /= "index.html";
  }
  // Then resolve links: a link inside the root must not lead out of it either.
  const fs::path canonicalRoot = fs::weakly_canonical(root_, ec);
  // weakly_canonical accepts a tail that does not exist, so a missing file gets past this step and
  // is answered 404 below.
  const fs::path canonicalFile = fs::weakly_canonical(file, ec);
  if (ec || !IsWithin(canonicalFile, canonicalRoot)) {
    return Plain(403, "Forbidden\n");
  }
  if (!fs::is_regular_file(canonicalFile, ec)) {
    return Plain(404, "Not Found\n");
  }
  std::ifstream in(canonicalFile, std::ios::binary);
  if (!in) {
    return Plain(404, "Not Found\n");
  }
  Response response;
  response.contentType = ContentType(canonicalFile);
  response.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return response;
}
