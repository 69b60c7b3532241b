#include "engine/VideoPlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {

std::string LocalPath(const std::string& url) {
  constexpr const char* kScheme = "file://";
  if (url.rfind(kScheme, 0) == 0) return url.substr(std::strlen(kScheme));
  return url;
}

}  // namespace

struct VideoPlayer::Decoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  int stream = -1;
  double timeBase = 0;
  double frameDuration = 1.0 / 25.0;
  double lastTime = -1;
  bool drained = false;  // the demuxer ran out; the decoder is being flushed

  ~Decoder() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  bool Open(const std::string& path, std::string& why) {
    // Only the MP4 family is parsed: the file is a download, and the other demuxers are not needed.
    const AVInputFormat* mp4 = av_find_input_format("mp4");
    if (avformat_open_input(&format, path.c_str(), mp4, nullptr) < 0) {
      why = "cannot open";
      return false;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) {
      why = "no stream information";
      return false;
    }
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
      why = "no video stream";
      return false;
    }
    AVStream* s = format->streams[stream];
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, s->codecpar) < 0 || avcodec_open2(codec, decoder, nullptr) < 0) {
      why = "cannot start the decoder";
      return false;
    }
    if (codec->width <= 0 || codec->height <= 0 || codec->width > kMaxSide || codec->height > kMaxSide) {
      why = "picture size out of bounds";
      return false;
    }
    timeBase = av_q2d(s->time_base);
    const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
      const double d = av_q2d(av_inv_q(rate));
      if (d > 0.001 && d < 10) frameDuration = d;
    }
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    return frame && packet;
  }

  // The next decoded frame into `frame`; false at the end of the file or on an error.
  bool Receive() {
    for (;;) {
      const int got = avcodec_receive_frame(codec, frame);
      if (got == 0) return true;
      if (got != AVERROR(EAGAIN)) return false;
      if (drained) return false;
      const int read = av_read_frame(format, packet);
      if (read < 0) {
        drained = true;
        avcodec_send_packet(codec, nullptr);
        continue;
      }
      if (packet->stream_index == stream) {
        const int sent = avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
      } else {
        av_packet_unref(packet);
      }
    }
  }

  // The frame's time stamp, or one frame after the previous when it has none.
  double FrameTime() {
    double t = frame->best_effort_timestamp != AV_NOPTS_VALUE
                   ? static_cast<double>(frame->best_effort_timestamp) * timeBase
                   : lastTime + frameDuration;
    if (lastTime >= 0 && t <= lastTime) t = lastTime + frameDuration;
    lastTime = t;
    return t;
  }

  bool Convert(Texture& out) {
    const int w = frame->width, h = frame->height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    scaler = sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_RGBA,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return false;
    if (out.width != w || out.height != h) {
      out.width = w;
      out.height = h;
      out.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    }
    // Textures keep their rows from the bottom up: write the last row first by a negative stride.
    const int stride = w * 4;
    std::uint8_t* dst[4] = {out.pixels.data() + static_cast<std::size_t>(h - 1) * static_cast<std::size_t>(stride),
                            nullptr, nullptr, nullptr};
    const int dstStride[4] = {-stride, 0, 0, 0};
    return sws_scale(scaler, frame->data, frame->linesize, 0, h, dst, dstStride) == h;
  }

  bool Rewind() {
    if (av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(codec);
    drained = false;
    lastTime = -1;
    return true;
  }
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
  av_log_set_level(AV_LOG_QUIET);
  auto decoder = std::make_unique<Decoder>();
  std::string why;
  const std::string path = LocalPath(url);
  if (path.empty() || !decoder->Open(path, why)) {
    Log::Warning("video " + path + ": " + (why.empty() ? "cannot open" : why));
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
