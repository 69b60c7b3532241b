/*
 * Builds the local paths of the house-ad pictures and video and fetches them over the web.
 * Download vets the address, clears leftovers once per process, then gives the web worker a size
 * cap and a completeness check, both chosen by the target's extension. The clean-up matches the
 * two fixed names and the numbered "AD" pattern, so that other files in the data folder stay. The
 * time-out is a shared static, read as each download starts.
 */
#include "ads/HouseAdFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "engine/ui/ImageConversion.h"

namespace {

std::string Folder() { return engine::Application::persistentDataPath(); }

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so the prefix must be passed in lower case.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The first `limit` bytes of the file (all of it when shorter); false when it cannot be read.
bool ReadHead(const std::string& path, std::size_t limit, std::string& out) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  // Sized by the file, not by the limit: a picture is kilobytes, the limit megabytes.
  const std::streamoff size = in.tellg();
  in.seekg(0);
  if (size < 0 || !in) return false;
  const std::size_t want = std::min(limit, static_cast<std::size_t>(size));
  out.assign(want, '\0');
  in.read(out.data(), static_cast<std::streamsize>(want));
  if (in.bad()) return false;
  // The file may have shrunk since it was measured. Cutting to gcount drops the zero padding that
  // no read byte replaced.
  out.resize(static_cast<std::size_t>(in.gcount()));
  return true;
}

// "AD" + digits + suffix.
bool IsIndexedName(const std::string& name, const std::string& suffix) {
  // At least one character must stand between "AD" and the suffix: "AD.jpg" has 6 characters, not
  // more than 2 + 4, and fails.
  if (name.size() <= 2 + suffix.size() || name.compare(0, 2, "AD") != 0 || !EndsWith(name, suffix)) return false;
  for (std::size_t i = 2; i < name.size() - suffix.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(name[i])) == 0) return false;
  }
  return true;
}

bool IsCreativeName(const std::string& name) {
  // The constants start with '/' so they can be joined to the folder; substr(1) drops it to
  // compare bare file names.
  return name == std::string(HouseAdFiles::kMenuAd).substr(1) || name == std::string(HouseAdFiles::kGifAd).substr(1) ||
         IsIndexedName(name, ".jpg") || IsIndexedName(name, "_I.png");
}

std::once_flag staleTemporariesRemoved;

}  // namespace

double HouseAdFiles::downloadTimeoutSeconds = HouseAdFiles::kDownloadTimeoutSeconds;

std::size_t HouseAdFiles::MaxBytesFor(const std::string& target) {
  if (EndsWith(target, ".jpg") || EndsWith(target, ".png")) return engine::ImageConversion::kMaxEncodedBytes;
  return kMaxCreativeBytes;
}

bool HouseAdFiles::LooksComplete(const std::string& target, const std::string& file) {
  if (EndsWith(target, ".jpg") || EndsWith(target, ".png")) {
    std::string bytes;
    // One byte over the decoder's limit, so that a larger file is refused as too large.
    if (!ReadHead(file, engine::ImageConversion::kMaxEncodedBytes + 1, bytes)) return false;
    // The decoder makes a picture of a JPEG cut short too; a whole one ends in its marker.
    bool ended = true;
    // The format is taken from the bytes, not the extension, so a PNG stored under a ".jpg" target
    // skips the JPEG test and goes straight to Decodes.
    if (engine::ImageConversion::Sniff(bytes) == engine::ImageConversion::Format::Jpeg &&
        (!engine::ImageConversion::JpegStructureSane(bytes, &ended) || !ended)) {
      return false;
    }
    return engine::ImageConversion::Decodes(bytes).ok();
  }
  if (EndsWith(target, ".mp4")) {
    // An MP4 starts with its file-type box: a size, then "ftyp".
    std::string head;
    // The first four bytes are the box size, so the type is compared at offset 4. A file shorter
    // than 8 bytes fails on the length test.
    return ReadHead(file, 8, head) && head.size() == 8 && head.compare(4, 4, "ftyp") == 0;
  }
  return true;
}

void HouseAdFiles::RemoveStaleTemporaries() {
  namespace fs = std::filesystem;
  // The engine's downloads name their temporary the target's name + ".part-" + six letters or digits.
  static const std::string kPart = ".part-";
  std::error_code ec;
  // With an error code, a missing folder is reported through ec instead of thrown, and the loop
  // does not run.
  fs::directory_iterator it(Folder(), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::size_t at = name.rfind(kPart);
    // The last ".part-" must be followed by exactly six characters. "AD3.jpg.part-a1B2c3" is cut
    // at 7, and 7 + 6 + 6 is its length of 19.
    if (at == std::string::npos || name.size() != at + kPart.size() + 6 || !IsCreativeName(name.substr(0, at)))
      continue;
    bool generated = true;
    for (std::size_t i = at + kPart.size(); i < name.size(); ++i) {
      generated &= std::isalnum(static_cast<unsigned char>(name[i])) != 0;
    }
    std::error_code kindError;
    if (!generated || !it->is_regular_file(kindError)) continue;
    std::error_code removeError;
    // The error is dropped, so one file that cannot be removed does not keep the rest from being
    // cleared.
    fs::remove(it->path(), removeError);
  }
}

std::string HouseAdFiles::MenuAdPath() { return Folder() + kMenuAd; }
std::string HouseAdFiles::GifAdPath() { return Folder() + kGifAd; }
std::string HouseAdFiles::BannerPath(int index) { return Folder() + "/AD" + std::to_string(index) + ".jpg"; }
std::string HouseAdFiles::IconPath(int index) { return Folder() + "/AD" + std::to_string(index) + "_I.png"; }

std::string HouseAdFiles::PlainHttp(std::string url) {
  // The search resumes 4 characters on, right after the "http" just written, so replaced text is
  // not matched again. Matches in a path or query are replaced as well as the scheme.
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
    // As unsigned values, bytes from 0x80 up pass this test; as signed ones they would be negative
    // and be refused.
    if (c <= 0x20 || c == 0x7f) return false;
  }
  const std::size_t hostEnd = url.find_first_of("/?#", rest);
  const std::string authority = url.substr(rest, hostEnd == std::string::npos ? std::string::npos : hostEnd - rest);
  // A leading ':' is a port without a host, and '@' would put user information before the host;
  // both are refused.
  return !authority.empty() && authority.front() != ':' && authority.find('@') == std::string::npos;
}

void HouseAdFiles::Download(const std::string& url, const std::string& path, std::function<void(bool ok)> onComplete) {
  if (!IsDownloadable(url)) {
    engine::Log::Warning("house ad: not a downloadable address: \"" + url + "\"");
    if (onComplete) onComplete(false);
    return;
  }
  // call_once makes a download on another thread wait until the clean-up has finished, so the
  // clean-up cannot delete a temporary that download has just begun.
  std::call_once(staleTemporariesRemoved, [] { RemoveStaleTemporaries(); });
  // The callbacks own what they use, because they can run after this call has returned and the
  // caller's strings are gone. The error text is not passed on; the caller gets just the flag.
  engine::WebRequest::Download(
      url, path,
      [done = std::move(onComplete)](bool ok, const std::string&) {
        if (done) done(ok);
      },
      downloadTimeoutSeconds, MaxBytesFor(path), [path](const std::string& file) { return LooksComplete(path, file); });
}
