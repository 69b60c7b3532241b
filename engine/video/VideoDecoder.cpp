/*
 * Feeds the samples of an MP4's H.264 track to OpenH264 and turns the pictures it hands back into
 * RGBA textures. Open reads the track and starts the decoder; each Receive then feeds samples
 * until Take accepts a picture, and FrameTime and Convert work on that picture. Its planes are not
 * copied but stay in the decoder's memory, so Convert has to run before the next Receive or
 * Rewind.
 */
#include "engine/video/VideoDecoder.h"

#include <wels/codec_api.h>

namespace engine::video {

// When the file cannot be opened or measured, size_ stays 0 and Read refuses any request for
// bytes.
FileSource::FileSource(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
  if (file_ && std::fseek(file_, 0, SEEK_END) == 0) {
    const long end = std::ftell(file_);
    if (end > 0) size_ = static_cast<std::uint64_t>(end);
  }
}

FileSource::~FileSource() {
  if (file_) std::fclose(file_);
}

bool FileSource::Read(std::uint64_t offset, void* out, std::size_t n) {
  // Subtracting instead of adding offset and n keeps a huge offset from wrapping round: with 100
  // bytes, offset 90 and n 20, 20 > 10 is refused.
  if (!file_ || offset > size_ || n > size_ - offset) return false;
  return std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, 1, n, file_) == n;
}

namespace {

inline std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

VideoDecoder::~VideoDecoder() { Stop(); }

void VideoDecoder::Stop() {
  if (!decoder_) return;
  decoder_->Uninitialize();
  WelsDestroyDecoder(decoder_);
  decoder_ = nullptr;
  // The planes belonged to the destroyed decoder; with them null, Convert returns false.
  planes_[0] = planes_[1] = planes_[2] = nullptr;
}

bool VideoDecoder::Start() {
  Stop();
  if (WelsCreateDecoder(&decoder_) != 0 || !decoder_) return false;
  int quiet = WELS_LOG_QUIET;
  decoder_->SetOption(DECODER_OPTION_TRACE_LEVEL, &quiet);
  SDecodingParam param{};
  param.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_AVC;
  param.eEcActiveIdc = ERROR_CON_DISABLE;  // a broken picture is dropped, never shown half-made
  if (decoder_->Initialize(&param) != 0) {
    Stop();
    return false;
  }
  // The track keeps its parameter sets without start codes, so each gets one here; they must reach
  // the decoder before the first sample.
  static constexpr std::uint8_t kStart[4] = {0, 0, 0, 1};
  stream_.clear();
  for (const auto& set : track_.parameterSets) {
    stream_.insert(stream_.end(), kStart, kStart + 4);
    stream_.insert(stream_.end(), set.begin(), set.end());
  }
  std::uint8_t* out[3] = {nullptr, nullptr, nullptr};
  SBufferInfo info{};
  decoder_->DecodeFrameNoDelay(stream_.data(), static_cast<int>(stream_.size()), out, &info);
  next_ = 0;
  flushing_ = false;
  // A negative value means no time has been given out yet, so a first stamp of 0 is kept.
  lastTime_ = -1;
  return true;
}

Result<void> VideoDecoder::Open(std::unique_ptr<ByteSource> source, int maxSide) {
  Stop();
  if (!source) return Error("cannot open");
  auto found = ReadMp4VideoTrack(*source, maxSide);
  if (!found) return Error(found.error());
  return Open(std::move(source), std::move(found).value(), maxSide);
}

Result<void> VideoDecoder::Open(std::unique_ptr<ByteSource> source, Mp4VideoTrack track, int maxSide) {
  Stop();
  if (!source) return Error("cannot open");
  source_ = std::move(source);
  maxSide_ = maxSide;
  track_ = std::move(track);
  if (!Start()) return Error("cannot start the decoder");
  return {};
}

// The info comes as a void pointer so that the header needs no OpenH264 types.
bool VideoDecoder::Take(const void* raw, std::uint8_t* out[3]) {
  const auto& info = *static_cast<const SBufferInfo*>(raw);
  if (info.iBufferStatus != 1 || !out[0] || !out[1] || !out[2]) return false;
  const auto& buffer = info.UsrData.sSystemBuffer;
  // Convert relies on these bounds: a picture 5 wide reads 3 chroma bytes a row, hence the
  // rounding up.
  if (buffer.iWidth <= 0 || buffer.iHeight <= 0 || buffer.iWidth > maxSide_ || buffer.iHeight > maxSide_ ||
      buffer.iStride[0] < buffer.iWidth || buffer.iStride[1] < (buffer.iWidth + 1) / 2)
    return false;
  for (int i = 0; i < 3; ++i) planes_[i] = out[i];
  strides_[0] = buffer.iStride[0];
  strides_[1] = buffer.iStride[1];
  width_ = buffer.iWidth;
  height_ = buffer.iHeight;
  pictureTime_ = static_cast<double>(info.uiOutYuvTimeStamp) / track_.timescale;
  return true;
}

bool VideoDecoder::Receive() {
  if (!decoder_) return false;
  while (!flushing_) {
    if (next_ >= track_.samples.size()) {
      int end = 1;
      decoder_->SetOption(DECODER_OPTION_END_OF_STREAM, &end);
      // Stays set until Start, so later calls skip the loop and flush one held picture each.
      flushing_ = true;
      break;
    }
    const Mp4Sample& s = track_.samples[next_++];
    sample_.resize(s.size);
    stream_.clear();
    if (!source_->Read(s.offset, sample_.data(), sample_.size())) return false;
    if (!AppendAnnexB(sample_.data(), sample_.size(), track_.nalLengthSize, maxSide_, stream_) || stream_.empty())
      continue;
    std::uint8_t* out[3] = {nullptr, nullptr, nullptr};
    SBufferInfo info{};
    info.uiInBsTimeStamp = static_cast<unsigned long long>(s.time);
    const DECODING_STATE state =
        decoder_->DecodeFrameNoDelay(stream_.data(), static_cast<int>(stream_.size()), out, &info);
    // Only these states end decoding; after other errors the next sample is tried.
    if (state & (dsInvalidArgument | dsInitialOptExpected | dsOutOfMemory)) return false;
    if (Take(&info, out)) return true;
  }
  std::uint8_t* out[3] = {nullptr, nullptr, nullptr};
  SBufferInfo info{};
  decoder_->FlushFrame(out, &info);
  return Take(&info, out);
}

double VideoDecoder::FrameTime() {
  const double step = track_.frameDuration > 0 ? track_.frameDuration : 1.0 / 25.0;
  double t = pictureTime_;
  // With 0.04 s frames, a stamp of 0.40 after 0.40 becomes 0.44. Call this once per picture, since
  // each call moves lastTime_.
  if (lastTime_ >= 0 && t <= lastTime_) t = lastTime_ + step;
  lastTime_ = t;
  return t;
}

bool VideoDecoder::Convert(Texture& out) const {
  const int w = width_, h = height_;
  if (w <= 0 || h <= 0 || !planes_[0]) return false;
  if (out.width != w || out.height != h) {
    out.width = w;
    out.height = h;
    out.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  }
  // Limited-range BT.601, as H.264 pictures are coded unless they say otherwise; textures keep
  // their rows from the bottom up.
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* luma = planes_[0] + static_cast<std::size_t>(y) * static_cast<std::size_t>(strides_[0]);
    // One chroma row and column serve two of luma.
    const std::uint8_t* cb = planes_[1] + static_cast<std::size_t>(y / 2) * static_cast<std::size_t>(strides_[1]);
    const std::uint8_t* cr = planes_[2] + static_cast<std::size_t>(y / 2) * static_cast<std::size_t>(strides_[1]);
    std::uint8_t* row = out.pixels.data() + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
    for (int x = 0; x < w; ++x) {
      // Fixed point with 8 fraction bits, 128 added to round: grey luma 16 gives 0, and 235 gives
      // 65390 >> 8 = 255.
      const int c = 298 * (luma[x] - 16);
      const int d = cb[x / 2] - 128, e = cr[x / 2] - 128;
      row[x * 4 + 0] = Clamp((c + 409 * e + 128) >> 8);
      row[x * 4 + 1] = Clamp((c - 100 * d - 208 * e + 128) >> 8);
      row[x * 4 + 2] = Clamp((c + 516 * d + 128) >> 8);
      row[x * 4 + 3] = 255;
    }
  }
  return true;
}

// Starts a fresh decoder on the stored track, without reading the index again.
bool VideoDecoder::Rewind() { return decoder_ && Start(); }

}  // namespace engine::video
