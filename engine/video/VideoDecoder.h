#pragma once
// An MP4 file's H.264 track decoded picture by picture: OpenH264 is fed the samples in decoding
// order and hands pictures back in the order they are shown, each with its sample's time.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Texture.h"
#include "engine/video/Mp4File.h"

class ISVCDecoder;

namespace engine::video {

class FileSource : public ByteSource {
 public:
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  bool opened() const { return file_ != nullptr; }
  std::uint64_t size() const override { return size_; }
  bool Read(std::uint64_t offset, void* out, std::size_t n) override;

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
};

class VideoDecoder {
 public:
  VideoDecoder() = default;
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Reads the track and starts the decoder; the reason instead when the file has no H.264
  // track of at most `maxSide` pixels a side.
  Result<void> Open(std::unique_ptr<ByteSource> source, int maxSide);
  // Starts the decoder on a track read from the same source before.
  Result<void> Open(std::unique_ptr<ByteSource> source, Mp4VideoTrack track, int maxSide);
  // The next picture; false at the end of the file or when the decoder fails. Samples that
  // do not decode are passed over, as a player does.
  bool Receive();
  // Seconds into the video of the picture received last (one frame on from the previous when
  // its stamp does not come after it).
  double FrameTime();
  // The picture received last as RGBA, rows from the bottom up.
  bool Convert(Texture& out) const;
  // Back to the first sample.
  bool Rewind();

  const Mp4VideoTrack& track() const { return track_; }

 private:
  bool Start();
  void Stop();
  bool Take(const void* info, std::uint8_t* out[3]);

  std::unique_ptr<ByteSource> source_;
  Mp4VideoTrack track_;
  int maxSide_ = 0;
  ISVCDecoder* decoder_ = nullptr;
  std::size_t next_ = 0;  // the next sample to feed
  bool flushing_ = false;
  std::vector<std::uint8_t> sample_, stream_;
  // The picture received last: the decoder's planes, valid until it is called again.
  std::uint8_t* planes_[3] = {nullptr, nullptr, nullptr};
  int strides_[2] = {0, 0};
  int width_ = 0, height_ = 0;
  double pictureTime_ = 0;
  double lastTime_ = -1;
};

}  // namespace engine::video
