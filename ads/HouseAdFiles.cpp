#include "ads/HouseAdFiles.h"

#include <cctype>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"

namespace {

std::string Folder() { return engine::Application::persistentDataPath(); }

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string HouseAdFiles::MenuAdPath() { return Folder() + kMenuAd; }
std::string HouseAdFiles::GifAdPath() { return Folder() + kGifAd; }
std::string HouseAdFiles::BannerPath(int index) { return Folder() + "/AD" + std::to_string(index) + ".jpg"; }
std::string HouseAdFiles::IconPath(int index) { return Folder() + "/AD" + std::to_string(index) + "_I.png"; }

std::string HouseAdFiles::PlainHttp(std::string url) {
  for (std::size_t at = url.find("https"); at != std::string::npos; at = url.find("https", at + 4)) {
    url.replace(at, 5, "http");
  }
  return url;
}

bool HouseAdFiles::IsDownloadable(const std::string& url) {
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else {
    return false;
  }
  if (url.size() > 4096) return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  const std::size_t hostEnd = url.find_first_of("/?#", rest);
  const std::string authority = url.substr(rest, hostEnd == std::string::npos ? std::string::npos : hostEnd - rest);
  return !authority.empty() && authority.front() != ':' && authority.find('@') == std::string::npos;
}

void HouseAdFiles::Download(const std::string& url, const std::string& path, std::function<void(bool ok)> onComplete) {
  if (!IsDownloadable(url)) {
    engine::Log::Warning("house ad: not a downloadable address: \"" + url + "\"");
    if (onComplete) onComplete(false);
    return;
  }
  engine::WebRequest::Download(
      url, path,
      [done = std::move(onComplete)](bool ok, const std::string&) {
        if (done) done(ok);
      },
      kDownloadTimeoutSeconds, kMaxCreativeBytes);
}
