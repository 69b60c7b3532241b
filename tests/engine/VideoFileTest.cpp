#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/video/Mp4File.h"
#include "engine/video/VideoDecoder.h"

using namespace engine::video;

namespace {

// A High-profile file with reordered pictures (made with a reference encoder), beyond what the
// project's own creatives use.
std::vector<std::uint8_t> Creative() {
  std::ifstream in(std::filesystem::path(DEADLANE_SOURCE_DIR) / "tests/engine/data/reordered_160x96.mp4",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where a box's type stands in the file (its size is the 4 bytes before).
std::size_t Find(const std::vector<std::uint8_t>& b, const char* type, std::size_t from = 0) {
  const auto at = std::search(b.begin() + static_cast<long>(from), b.end(), type, type + 4);
  EXPECT_NE(at, b.end()) << type;
  return static_cast<std::size_t>(at - b.begin());
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

engine::Result<Mp4VideoTrack> Read(const std::vector<std::uint8_t>& b) {
  MemorySource source(b.data(), b.size());
  return ReadMp4VideoTrack(source, 2048);
}

}  // namespace

// The file is 2 s of 160x96 at 10 pictures a second, High profile with reordered pictures.
TEST(Mp4File, ReadsTheSampleTableAndDecodesEveryPictureInShowingOrder) {
  const auto bytes = Creative();
  const auto track = Read(bytes);
  ASSERT_TRUE(track) << track.error();
  EXPECT_EQ(track->width, 160);
  EXPECT_EQ(track->height, 96);
  EXPECT_EQ(track->nalLengthSize, 4);
  ASSERT_EQ(track->samples.size(), 20u);
  std::vector<double> shown;
  for (const auto& s : track->samples) shown.push_back(static_cast<double>(s.time) / track->timescale);
  std::sort(shown.begin(), shown.end());
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], 0.1 * static_cast<double>(i), 1e-9);
  EXPECT_NEAR(track->frameDuration, 0.1, 1e-9);
  int w = 0, h = 0;
  ASSERT_TRUE(SequencePictureSize(track->parameterSets[0].data(), track->parameterSets[0].size(), w, h));
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 96);

  VideoDecoder decoder;
  const auto opened = decoder.Open(std::make_unique<MemorySource>(bytes.data(), bytes.size()), 2048);
  ASSERT_TRUE(opened) << opened.error();
  std::vector<double> times;
  engine::Texture first;
  while (decoder.Receive()) {
    times.push_back(decoder.FrameTime());
    if (times.size() == 1) {
      ASSERT_TRUE(decoder.Convert(first));
    }
  }
  ASSERT_EQ(times.size(), 20u);
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 0.1 * static_cast<double>(i), 1e-9);
  // The reference decoder's first picture averages (122.3, 128.4, 128.4) in RGB.
  ASSERT_EQ(first.pixels.size(), 160u * 96u * 4u);
  for (int c = 0; c < 3; ++c) {
    double sum = 0;
    for (std::size_t i = static_cast<std::size_t>(c); i < first.pixels.size(); i += 4) sum += first.pixels[i];
    EXPECT_NEAR(sum / (160 * 96), c == 0 ? 122.3 : 128.4, 1.5) << "channel " << c;
  }
  ASSERT_TRUE(decoder.Rewind());
  ASSERT_TRUE(decoder.Receive());
  EXPECT_NEAR(decoder.FrameTime(), 0.0, 1e-9);
}

// A player times its frames by the container alone, so the times must be the ones the decoder
// hands its pictures out with, one for one.
TEST(Mp4File, ShownFrameTimesAreTheDecodersPictureTimes) {
  const std::filesystem::path source = DEADLANE_SOURCE_DIR;
  for (const auto& file :
       {source / "tests/engine/data/reordered_160x96.mp4", source / "assets/publisher/creatives/gif_ad.mp4"}) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto track = Read(bytes);
    ASSERT_TRUE(track) << track.error();
    const std::vector<double> shown = ShownFrameTimes(*track);
    ASSERT_EQ(shown.size(), track->samples.size());
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(std::make_unique<MemorySource>(bytes.data(), bytes.size()), *track, 2048));
    for (int round = 0; round < 2; ++round) {
      std::vector<double> decoded;
      while (decoder.Receive()) decoded.push_back(decoder.FrameTime());
      EXPECT_EQ(decoded, shown) << "round " << round;
      ASSERT_TRUE(decoder.Rewind());
    }
  }
}

TEST(Mp4File, RefusesBrokenOrHostileFiles) {
  const auto good = Creative();
  struct Case {
    const char* name;
    void (*spoil)(std::vector<std::uint8_t>&);
    const char* why;
  };
  const Case cases[] = {
      {"box past the end", [](auto& b) { Put32(b, Find(b, "ftyp") - 4, 0x7fffffff); }, "runs past the end"},
      {"no movie index", [](auto& b) { b[Find(b, "moov")] = 'x'; }, "no movie index"},
      {"not an MP4", [](auto& b) { std::memcpy(b.data() + 4, "html", 4); }, "not an MP4"},
      {"too many samples", [](auto& b) { Put32(b, Find(b, "stsz") + 12, 1u << 20); }, "too many samples"},
      {"sizes cut short", [](auto& b) { Put32(b, Find(b, "stsz") + 12, 100000); }, "cut short"},
      {"chunk past the end", [](auto& b) { Put32(b, Find(b, "stco") + 12, 0x00ffffff); }, "outside the file"},
      {"another codec", [](auto& b) { std::memcpy(b.data() + Find(b, "avc1", Find(b, "stsd")), "hvc1", 4); },
       "is not H.264"},
      {"no chunk runs", [](auto& b) { Put32(b, Find(b, "stsc") + 8, 0); }, "sample-to-chunk"},
      {"huge picture in the description",
       [](auto& b) {
         const std::size_t at = Find(b, "avc1", Find(b, "stsd")) + 4 + 24;
         b[at] = 0x10;  // width 4096
         b[at + 1] = 0x00;
       },
       "out of bounds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = good;
    c.spoil(bytes);
    const auto read = Read(bytes);
    EXPECT_FALSE(read);
    EXPECT_NE(read.error().find(c.why), std::string::npos) << read.error();
  }
  for (std::size_t cut : {0u, 7u, 100u, 990u}) {
    EXPECT_FALSE(Read(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)))) << cut;
  }
}

TEST(Mp4File, SequenceSetsStatingHugePicturesAreRefusedBeforeTheDecoderSeesThem) {
  const auto good = Creative();
  const auto track = Read(good);
  ASSERT_TRUE(track);
  const auto& sps = track->parameterSets[0];
  // A baseline sequence set of 4096x4096 (256x256 macroblocks), built bit by bit.
  std::string bits = "01100111";  // unit header: sequence set
  bits +=
      "01000010"
      "00000000"
      "00011110";  // profile 66, flags, level 30
  bits +=
      "1"
      "1"
      "1"
      "1";  // id 0, frame bits 0, order type 0, lsb 0
  bits +=
      "1"
      "0";  // one reference frame, no gaps
  bits +=
      "00000000100000000"
      "00000000100000000";  // 255, 255 (width and height - 1)
  bits +=
      "1"
      "1"
      "0"
      "1";  // frames only, 8x8 inference, no crop, stop bit
  while (bits.size() % 8) bits += '0';
  std::vector<std::uint8_t> huge;
  for (std::size_t i = 0; i < bits.size(); i += 8)
    huge.push_back(static_cast<std::uint8_t>(std::stoi(bits.substr(i, 8), nullptr, 2)));
  int w = 0, h = 0;
  ASSERT_TRUE(SequencePictureSize(huge.data(), huge.size(), w, h));
  EXPECT_EQ(w, 4096);
  EXPECT_EQ(h, 4096);

  // In a sample, behind its length, it stops the sample; the creative's own set passes.
  auto Sample = [](const std::vector<std::uint8_t>& unit) {
    std::vector<std::uint8_t> s(4 + unit.size());
    s[3] = static_cast<std::uint8_t>(unit.size());
    std::copy(unit.begin(), unit.end(), s.begin() + 4);
    return s;
  };
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(AppendAnnexB(Sample(huge).data(), Sample(huge).size(), 4, 2048, out));
  out.clear();
  ASSERT_TRUE(AppendAnnexB(Sample(sps).data(), Sample(sps).size(), 4, 2048, out));
  EXPECT_EQ(out.size(), sps.size() + 4);
  EXPECT_EQ(out[3], 1);
  // A length running past the sample.
  auto cut = Sample(sps);
  cut[3] = static_cast<std::uint8_t>(cut[3] + 1);
  out.clear();
  EXPECT_FALSE(AppendAnnexB(cut.data(), cut.size(), 4, 2048, out));

  // The same set in the file's description refuses the file.
  auto bytes = good;
  const std::size_t at =
      static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), sps.begin(), sps.end()) - bytes.begin());
  ASSERT_LT(at, bytes.size());
  ASSERT_LE(huge.size(), sps.size());
  std::copy(huge.begin(), huge.end(), bytes.begin() + static_cast<long>(at));
  std::fill(bytes.begin() + static_cast<long>(at + huge.size()), bytes.begin() + static_cast<long>(at + sps.size()), 0);
  const auto refused = Read(bytes);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.error().find("too large"), std::string::npos) << refused.error();
}
