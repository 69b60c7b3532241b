#include "engine/VideoPlayer.h"

#include <cstring>

#include "engine/Log.h"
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

struct VideoPlayer::Decoder {
  video::VideoDecoder video;

  Result<void> Open(const std::string& path) {
    auto file = std::make_unique<video::FileSource>(path);
    if (!file->opened()) return Error("cannot open");
    return video.Open(std::move(file), kMaxSide);
  }
  bool Receive() { return video.Receive(); }
  double FrameTime() { return video.FrameTime(); }
  bool Convert(Texture& out) { return video.Convert(out); }
  bool Rewind() { return video.Rewind(); }
};

VideoPlayer::VideoPlayer() : texture_(std::make_shared<Texture>()) {}
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::isPrepared() const { return decoder_ != nullptr; }

void VideoPlayer::Close() {
  decoder_.reset();
  playing_ = false;
  haveNext_ = false;
}

void VideoPlayer::Prepare() {
  Close();
  framesDecoded_ = 0;
  auto decoder = std::make_unique<Decoder>();
  const std::string path = LocalPath(url);
  const Result<void> opened = path.empty() ? Result<void>::Failure("cannot open") : decoder->Open(path);
  if (!opened) {
    Log::Warning("video " + path + ": " + opened.error());
    return;
  }
  if (!decoder->Receive() || !decoder->Convert(*texture_)) {
    Log::Warning("video " + path + ": the first frame cannot be decoded");
    return;
  }
  ++framesDecoded_;
  shownTime_ = decoder->FrameTime();
  clock_ = shownTime_;
  decoder_ = std::move(decoder);
}

void VideoPlayer::Play() {
  if (!decoder_) Prepare();
  if (decoder_) playing_ = true;
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() { Close(); }

bool VideoPlayer::DecodeNext() {
  if (!decoder_->Receive()) return false;
  ++framesDecoded_;
  nextTime_ = decoder_->FrameTime();
  return true;
}

void VideoPlayer::Update() {
  if (!playing_ || !decoder_) return;
  clock_ += Time::deltaTime();
  // Shows the latest frame whose time has come; a slow frame skips the ones it missed.
  for (int guard = 0; guard < 1000; ++guard) {
    if (!haveNext_) {
      if (!DecodeNext()) {
        if (!isLooping || !decoder_->Rewind() || !DecodeNext()) {
          playing_ = false;
          return;
        }
        clock_ = nextTime_;
      }
      haveNext_ = true;
    }
    if (nextTime_ > clock_) return;
    if (!decoder_->Convert(*texture_)) {
      Close();
      return;
    }
    shownTime_ = nextTime_;
    haveNext_ = false;
  }
}

void VideoPlayer::OnDestroy() { Close(); }

}  // namespace engine
