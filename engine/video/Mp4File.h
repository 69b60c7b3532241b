#pragma once
// The H.264 video track of an MP4 file: where each sample lies, when it is shown, and the
// parameter sets the decoder starts from. The files are downloads, so every box size, count
// and offset is checked against what the file holds before it is used.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace engine::video {

// Random access to the file's bytes; the sample data stays in the file until it is decoded.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Exactly `n` bytes at `offset`, or false.
  virtual bool Read(std::uint64_t offset, void* out, std::size_t n) = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint64_t size() const override { return size_; }
  bool Read(std::uint64_t offset, void* out, std::size_t n) override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

struct Mp4Sample {
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
  // When the sample is shown, in the track's time scale; the first shown sample is at 0.
  std::int64_t time = 0;
};

struct Mp4VideoTrack {
  int width = 0;
  int height = 0;
  std::uint32_t timescale = 0;
  int nalLengthSize = 4;                                 // bytes of the length before each unit of a sample
  std::vector<std::vector<std::uint8_t>> parameterSets;  // sequence sets, then picture sets
  std::vector<Mp4Sample> samples;                        // in decoding order
  double frameDuration = 0;                              // seconds, the usual sample duration
};

inline constexpr std::uint64_t kMaxMovieBox = 16u << 20;  // the index of a long video is far smaller
inline constexpr std::size_t kMaxSamples = 1u << 18;
inline constexpr std::uint32_t kMaxSampleSize = 8u << 20;

// The first H.264 video track, or the reason when the file is not an MP4 with one.
Result<Mp4VideoTrack> ReadMp4VideoTrack(ByteSource& source, int maxSide);

// When each picture of the track is shown, in seconds and in showing order: the samples' times
// sorted, a time that does not come after the one before taken as one usual frame after it
// (the times a decoder hands the pictures out with).
std::vector<double> ShownFrameTimes(const Mp4VideoTrack& track);

// The coded picture size a sequence parameter set (one unit, header byte first) states; false
// when it cannot be read.
bool SequencePictureSize(const std::uint8_t* unit, std::size_t size, int& width, int& height);

// A sample's units, each behind its length, as a byte stream with start codes appended to `out`;
// false when a length runs past the sample or a sequence set in it states a picture larger than
// `maxSide` (the decoder would size its buffers by it).
bool AppendAnnexB(const std::uint8_t* data, std::size_t size, int nalLengthSize, int maxSide,
                  std::vector<std::uint8_t>& out);

}  // namespace engine::video
