#pragma once
// Where the house-ad creatives live and how they are fetched. The targets are fixed names in the
// persistent data folder, never a name from the configuration; a source must be an http or https
// address, so a configuration cannot make the app copy a local file or speak another protocol.

#include <cstddef>
#include <functional>
#include <string>

class HouseAdFiles {
 public:
  static constexpr const char* kMenuAd = "/vantor_ad.jpg";
  static constexpr const char* kGifAd = "/vantor_gif_ad.mp4";
  // A creative larger than this, or slower than this to arrive, is a failed download: house ads
  // are a few megabytes at most, and a stalled server must not hold a transfer for ever.
  static constexpr std::size_t kMaxCreativeBytes = std::size_t{32} << 20;
  static constexpr double kDownloadTimeoutSeconds = 120;
  // The largest body taken for a target: a picture no larger than the decoder takes, anything
  // else up to kMaxCreativeBytes.
  static std::size_t MaxBytesFor(const std::string& target);
  // The time-out downloads use; tests shorten it.
  static double downloadTimeoutSeconds;

  static std::string MenuAdPath();
  static std::string GifAdPath();
  // "/AD" + i + ".jpg" and "/AD" + i + "_I.png".
  static std::string BannerPath(int index);
  static std::string IconPath(int index);

  // Every "https" replaced by "http".
  static std::string PlainHttp(std::string url);
  // An http or https address with a host and nothing that would break a request line.
  static bool IsDownloadable(const std::string& url);

  // Whether a finished download is a creative of the kind its target name says: a ".jpg" or
  // ".png" must decode as a picture, an ".mp4" must open as an MP4 container. An error page
  // served with status 200 is then a failed download, not a creative for the day.
  static bool LooksComplete(const std::string& target, const std::string& file);
  // Deletes the temporaries downloads of the creatives' fixed names that were cut short (the
  // app killed meanwhile) left in the data folder. Downloads call it once per run, before the
  // first one starts, so no temporary of a running download is touched.
  static void RemoveStaleTemporaries();

  // Downloads `url` to `path` (a temporary name renamed on success, once LooksComplete). `onComplete` runs on the
  // web worker's thread with whether it worked; an address that is not downloadable fails at
  // once on the calling thread, logged, without starting anything.
  static void Download(const std::string& url, const std::string& path, std::function<void(bool ok)> onComplete);
};
