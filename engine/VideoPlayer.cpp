#include "engine/VideoPlayer.h"

#include <cstring>
#include <vector>

#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

namespace {

std::string LocalPath(const std::string& url) {
  constexpr const char* kScheme = "file://";
  if (url.rfind(kScheme, 0) == 0) return url.substr(std::strlen(kScheme));
  return url;
}

}  // namespace

// The opened file. The container's index gives every frame's time and the size; the file and
// the index go to the decoder when it opens.
struct VideoPlayer::Movie {
  std::string path;
  std::unique_ptr<video::FileSource> file;
  video::Mp4VideoTrack track;
  std::vector<double> times;  // in showing order
  int width = 0, height = 0;

  video::VideoDecoder decoder;
  bool decoding = false;
  long round = 0;            // the round of play the decoder's pictures belong to
  std::size_t received = 0;  // pictures the decoder handed out in that round
  bool exhausted = false;    // and it has no more
};

VideoPlayer::VideoPlayer() : texture_(std::make_shared<Texture>()) {}
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::isPrepared() const { return movie_ != nullptr; }
int VideoPlayer::width() const { return movie_ ? movie_->width : 0; }
int VideoPlayer::height() const { return movie_ ? movie_->height : 0; }
bool VideoPlayer::decoding() const { return movie_ && movie_->decoding; }

void VideoPlayer::Close() {
  movie_.reset();
  playing_ = false;
}

void VideoPlayer::Prepare() {
  Close();
  framesDecoded_ = 0;
  auto movie = std::make_unique<Movie>();
  movie->path = LocalPath(url);
  if (!movie->path.empty()) movie->file = std::make_unique<video::FileSource>(movie->path);
  if (!movie->file || !movie->file->opened()) {
    Log::Warning("video " + movie->path + ": cannot open");
    return;
  }
  auto track = video::ReadMp4VideoTrack(*movie->file, kMaxSide);
  if (!track) {
    Log::Warning("video " + movie->path + ": " + track.error());
    return;
  }
  movie->track = std::move(track).value();
  movie->times = video::ShownFrameTimes(movie->track);
  movie->width = movie->track.width;
  movie->height = movie->track.height;
  movie_ = std::move(movie);
  shown_ = 0;
  rounds_ = 0;
  shownTime_ = movie_->times.front();
  clock_ = shownTime_;
  if (Screen::watched() && !Decode()) Close();
}

void VideoPlayer::Play() {
  if (!movie_) Prepare();
  if (movie_) playing_ = true;
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() { Close(); }

void VideoPlayer::Advance() {
  const std::vector<double>& times = movie_->times;
  clock_ += Time::deltaTime();
  // Shows the latest frame whose time has come; a slow frame skips the ones it missed. Past the
  // last frame the video starts over at once, from its first frame's time.
  for (int guard = 0; guard < 1000; ++guard) {
    std::size_t next = shown_ + 1;
    if (next >= times.size()) {
      if (!isLooping) {
        playing_ = false;
        return;
      }
      next = 0;
      ++rounds_;
      clock_ = times[0];
    }
    if (times[next] > clock_) return;
    shown_ = next;
    shownTime_ = times[next];
  }
}

// Brings the texture to the frame shown: opens the decoder when it is not yet, starts it over
// for a new round, and decodes on to the frame. False when nothing can be shown.
bool VideoPlayer::Decode() {
  Movie& m = *movie_;
  if (!m.decoding) {
    const Result<void> opened = m.decoder.Open(std::move(m.file), std::move(m.track), kMaxSide);
    if (!opened) {
      Log::Warning("video " + m.path + ": " + opened.error());
      return false;
    }
    m.decoding = true;
    m.round = rounds_;
    m.received = 0;
    m.exhausted = false;
  }
  if (m.round != rounds_) {
    if (!m.decoder.Rewind()) return false;
    m.round = rounds_;
    m.received = 0;
    m.exhausted = false;
  }
  bool fresh = false;
  while (m.received <= shown_ && !m.exhausted) {
    if (!m.decoder.Receive()) {
      // Samples that do not decode are passed over: the last picture stays up.
      m.exhausted = true;
      break;
    }
    ++m.received;
    ++framesDecoded_;
    fresh = true;
  }
  if (m.received == 0) {
    Log::Warning("video " + m.path + ": the first frame cannot be decoded");
    return false;
  }
  return !fresh || m.decoder.Convert(*texture_);
}

void VideoPlayer::Update() {
  if (!movie_) return;
  if (playing_) Advance();
  if (Screen::watched() && !Decode()) Close();
}

void VideoPlayer::OnDestroy() { Close(); }

}  // namespace engine
