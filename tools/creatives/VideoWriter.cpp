/*
 * Turns RGB frames into H.264 samples held in memory, then wraps them in MP4 boxes and writes the
 * file in one go. Encode converts each frame to I420, runs the encoder and sorts its output into
 * parameter sets and samples; Movie describes those samples in the moov box; WriteMp4 puts ftyp,
 * moov and mdat together. The box helpers append big-endian numbers to byte vectors, and a box is
 * finished before its parent because its size comes first. The file is opened only after encoding
 * has succeeded, so an encoder failure leaves an existing file as it was.
 */
#include "tools/creatives/VideoWriter.h"

#include <wels/codec_api.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace creatives {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps the low 8 bits. U16 and U32 build on this, high byte first, as MP4 requires: U16 of 0x1234
// appends 0x12, then 0x34.
void U8(Bytes& b, std::uint32_t v) { b.push_back(static_cast<std::uint8_t>(v)); }
void U16(Bytes& b, std::uint32_t v) {
  U8(b, v >> 8);
  U8(b, v);
}
void U32(Bytes& b, std::uint32_t v) {
  U16(b, v >> 16);
  U16(b, v & 0xffff);
}
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
void Zeros(Bytes& b, std::size_t n) { b.insert(b.end(), n, 0); }

// The size counts its own 4 bytes and the 4 of the type, so an empty box is 8 long. type must have
// at least four characters; its terminator is not copied. The 32-bit size limits a box to less
// than 4 GiB.
Bytes Box(const char* type, const Bytes& content) {
  Bytes b;
  U32(b, static_cast<std::uint32_t>(content.size() + 8));
  b.insert(b.end(), type, type + 4);
  Append(b, content);
  return b;
}

// A full box: version 0 and the flags before the content.
Bytes FullBox(const char* type, std::uint32_t flags, const Bytes& content) {
  Bytes b;
  // The mask keeps the top byte 0, and that byte is the version.
  U32(b, flags & 0xffffff);
  Append(b, content);
  return Box(type, b);
}

// The identity matrix: 0x00010000 is 1.0 in 16.16 fixed point, and the last entry is 1.0 in 2.30.
void Matrix(Bytes& b) {
  for (std::uint32_t v : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u}) U32(b, v);
}

// samples and ticks run in parallel and must stay equally long. The parameter sets are kept apart
// because Movie stores them in avcC and not among the samples.
struct Encoded {
  Bytes sps, pps;
  std::vector<Bytes> samples;        // units with 4-byte lengths
  std::vector<std::uint32_t> ticks;  // each sample's duration in frames
};

// Splits Annex B output (start codes) into units.
std::vector<Bytes> Units(const std::uint8_t* data, std::size_t size) {
  std::vector<Bytes> out;
  std::size_t i = 0;
  // Knows both forms, 00 00 01 and 00 00 00 01, and checks the length before each read past k.
  auto startAt = [&](std::size_t k) {
    return k + 3 <= size && data[k] == 0 && data[k + 1] == 0 &&
           (data[k + 2] == 1 || (k + 4 <= size && data[k + 2] == 0 && data[k + 3] == 1));
  };
  while (i < size && !startAt(i)) ++i;
  while (i < size) {
    // i stands on a start code here. In 00 00 00 01 67 42 00 00 01 68 the first code is 4 long and
    // gives unit 67 42, the second is 3 long and gives unit 68.
    i += data[i + 2] == 1 ? 3 : 4;
    std::size_t end = i;
    while (end < size && !startAt(end)) ++end;
    // Empty units are dropped, which lets Encode read unit[0] without a check.
    if (end > i) out.emplace_back(data + i, data + end);
    i = end;
  }
  return out;
}

engine::Result<Encoded> Encode(int width, int height, int fps, const std::vector<Bytes>& frames) {
  ISVCEncoder* encoder = nullptr;
  if (WelsCreateSVCEncoder(&encoder) != 0 || !encoder) return engine::Error("the H.264 encoder cannot be created");
  Encoded out;
  SEncParamExt p;
  // Fills the whole structure, so the settings below have to come after it.
  encoder->GetDefaultParams(&p);
  p.iUsageType = CAMERA_VIDEO_REAL_TIME;
  p.iPicWidth = width;
  p.iPicHeight = height;
  p.fMaxFrameRate = static_cast<float>(fps);
  p.iTargetBitrate = 120000;
  p.iRCMode = RC_OFF_MODE;  // every picture kept, at the quantiser bounds below
  p.bEnableFrameSkip = false;
  p.iMinQp = 30;  // a small file: the board is a corner of the menu
  p.iMaxQp = 42;
  p.iSpatialLayerNum = 1;
  p.iTemporalLayerNum = 1;
  p.uiIntraPeriod = 0;  // one key picture: the file holds a single set of parameters
  p.eSpsPpsIdStrategy = CONSTANT_ID;
  p.iMultipleThreadIdc = 1;
  // With one spatial layer only entry 0 counts, and it repeats the picture's size and rate.
  p.sSpatialLayers[0].iVideoWidth = width;
  p.sSpatialLayers[0].iVideoHeight = height;
  p.sSpatialLayers[0].fFrameRate = static_cast<float>(fps);
  p.sSpatialLayers[0].iSpatialBitrate = p.iTargetBitrate;
  p.sSpatialLayers[0].uiProfileIdc = PRO_BASELINE;
  bool ok = encoder->InitializeExt(&p) == 0;
  int format = videoFormatI420;
  ok = ok && encoder->SetOption(ENCODER_OPTION_DATAFORMAT, &format) == 0;
  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  // One full plane and two quarter planes: 240 x 144 needs 34560 + 8640 + 8640 = 51840 bytes. The
  // buffer is reused for each frame.
  Bytes yuv(w * h * 3 / 2);
  for (std::size_t f = 0; ok && f < frames.size(); ++f) {
    // RGB to I420 (BT.601, studio range), chroma from each 2x2 block's first pixel.
    const Bytes& rgb = frames[f];
    std::uint8_t* Y = yuv.data();
    std::uint8_t* U = Y + w * h;
    std::uint8_t* V = U + w * h / 4;
    for (std::size_t y = 0; y < h; ++y) {
      for (std::size_t x = 0; x < w; ++x) {
        // Each frame must hold width * height * 3 bytes; the size is not checked here.
        const std::uint8_t* px = &rgb[(y * w + x) * 3];
        const int r = px[0], g = px[1], b = px[2];
        // White gives (220 * 255 + 128) >> 8 = 219, plus 16 = 235, and black gives 16. In the
        // chroma formulas the weights add up to 0, so greys land on 128.
        Y[y * w + x] = static_cast<std::uint8_t>(std::clamp(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16, 0, 255));
        if (y % 2 == 0 && x % 2 == 0) {
          U[(y / 2) * (w / 2) + x / 2] =
              static_cast<std::uint8_t>(std::clamp(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128, 0, 255));
          V[(y / 2) * (w / 2) + x / 2] =
              static_cast<std::uint8_t>(std::clamp(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128, 0, 255));
        }
      }
    }
    SSourcePicture pic;
    std::memset(&pic, 0, sizeof pic);
    pic.iPicWidth = width;
    pic.iPicHeight = height;
    pic.iColorFormat = videoFormatI420;
    pic.iStride[0] = width;
    // The chroma planes are half as wide, which is one reason why the width must be even.
    pic.iStride[1] = pic.iStride[2] = width / 2;
    pic.pData[0] = Y;
    pic.pData[1] = U;
    pic.pData[2] = V;
    // Milliseconds, multiplied before dividing so that rounding does not build up: at 12 frames a
    // second the times are 0, 83, 166, and frame 12 falls on 1000.
    pic.uiTimeStamp = static_cast<long long>(f * 1000 / static_cast<std::size_t>(fps));
    SFrameBSInfo info;
    std::memset(&info, 0, sizeof info);
    if (encoder->EncodeFrame(&pic, &info) != cmResultSuccess) {
      // Leaves the loop instead of returning, so that the encoder is still released below.
      ok = false;
      break;
    }
    if (info.eFrameType == videoFrameTypeSkip) {
      // A skipped picture lengthens the sample before it: ticks 1, 1 become 1, 2. Before the first
      // sample there is nothing to lengthen.
      if (!out.ticks.empty()) ++out.ticks.back();
      continue;
    }
    Bytes sample;
    for (int l = 0; l < info.iLayerNum; ++l) {
      const SLayerBSInfo& layer = info.sLayerInfo[l];
      std::size_t size = 0;
      // The layer's units lie one after another in pBsBuf, start codes included, so their lengths
      // add up to the size to split.
      for (int n = 0; n < layer.iNalCount; ++n) size += static_cast<std::size_t>(layer.pNalLengthInByte[n]);
      for (Bytes& unit : Units(layer.pBsBuf, size)) {
        // The low five bits of a unit's first byte are its type: 7 is a sequence parameter set, 8
        // a picture parameter set. Only the first of each is kept.
        const int type = unit[0] & 0x1f;
        if (type == 7) {
          if (out.sps.empty()) out.sps = unit;
        } else if (type == 8) {
          if (out.pps.empty()) out.pps = unit;
        } else {
          // A length replaces the start code. Its 4 bytes have to agree with the length size
          // declared in avcC.
          U32(sample, static_cast<std::uint32_t>(unit.size()));
          Append(sample, unit);
        }
      }
    }
    if (sample.empty()) continue;
    out.samples.push_back(std::move(sample));
    out.ticks.push_back(1);
  }
  encoder->Uninitialize();
  WelsDestroySVCEncoder(encoder);
  // Movie reads sps[1] to sps[3], hence the minimum of 4. An empty list of frames ends here too,
  // as it gives no samples.
  if (!ok || out.sps.size() < 4 || out.pps.empty() || out.samples.empty()) {
    return engine::Error("the H.264 encoder failed");
  }
  return out;
}

// Builds the moov box. dataOffset is where the first sample starts in the file; it changes one
// stored value but not the box's size, and WriteMp4 relies on that.
Bytes Movie(int width, int height, int fps, const Encoded& e, std::uint32_t dataOffset) {
  // At 12 frames a second the timescale is 1200 and a frame lasts 100, so 36 frames give a
  // duration of 3600, or 3 seconds.
  const std::uint32_t timescale = static_cast<std::uint32_t>(fps) * 100, tick = 100;
  std::uint32_t frames = 0;
  for (std::uint32_t t : e.ticks) frames += t;
  const std::uint32_t duration = frames * tick;

  Bytes mvhd;
  U32(mvhd, 0), U32(mvhd, 0), U32(mvhd, timescale), U32(mvhd, duration), U32(mvhd, 0x00010000), U16(mvhd, 0x0100);
  Zeros(mvhd, 10);
  Matrix(mvhd);
  Zeros(mvhd, 24);
  // The next free track number, as the one track below is number 1.
  U32(mvhd, 2);

  Bytes tkhd;
  U32(tkhd, 0), U32(tkhd, 0), U32(tkhd, 1), U32(tkhd, 0), U32(tkhd, duration);
  Zeros(tkhd, 8);
  U16(tkhd, 0), U16(tkhd, 0), U16(tkhd, 0), U16(tkhd, 0);
  Matrix(tkhd);
  // Sizes in 16.16 fixed point: 240 becomes 0x00f00000.
  U32(tkhd, static_cast<std::uint32_t>(width) << 16), U32(tkhd, static_cast<std::uint32_t>(height) << 16);

  Bytes mdhd;
  U32(mdhd, 0), U32(mdhd, 0), U32(mdhd, timescale), U32(mdhd, duration), U16(mdhd, 0x55c4), U16(mdhd, 0);
  Bytes hdlr;
  U32(hdlr, 0);
  hdlr.insert(hdlr.end(), {'v', 'i', 'd', 'e'});
  Zeros(hdlr, 12);
  const char name[] = "VideoHandler";
  // sizeof counts the terminator, which the box's name field needs.
  hdlr.insert(hdlr.end(), name, name + sizeof name);

  Bytes avcc;
  // Bytes 1 to 3 of the set are profile, compatibility flags and level; byte 0 is the unit header.
  // The low two bits of 0xff declare lengths of 3 + 1 = 4 bytes, and the low five of 0xe1 one
  // sequence set.
  U8(avcc, 1), U8(avcc, e.sps[1]), U8(avcc, e.sps[2]), U8(avcc, e.sps[3]), U8(avcc, 0xff), U8(avcc, 0xe1);
  U16(avcc, static_cast<std::uint32_t>(e.sps.size()));
  Append(avcc, e.sps);
  U8(avcc, 1);
  U16(avcc, static_cast<std::uint32_t>(e.pps.size()));
  Append(avcc, e.pps);
  Bytes avc1;
  Zeros(avc1, 6);
  U16(avc1, 1);
  Zeros(avc1, 16);
  U16(avc1, static_cast<std::uint32_t>(width)), U16(avc1, static_cast<std::uint32_t>(height));
  U32(avc1, 0x00480000), U32(avc1, 0x00480000), U32(avc1, 0), U16(avc1, 1);
  Zeros(avc1, 32);
  U16(avc1, 0x0018), U16(avc1, 0xffff);
  Append(avc1, Box("avcC", avcc));
  Bytes stsd;
  U32(stsd, 1);
  Append(stsd, Box("avc1", avc1));

  Bytes stts;
  U32(stts, static_cast<std::uint32_t>(e.ticks.size()));
  // One entry for each sample, a count of 1 and its duration, so a sample lengthened by skips
  // keeps its own time.
  for (std::uint32_t t : e.ticks) U32(stts, 1), U32(stts, t * tick);
  Bytes stsc;
  // All samples form a single chunk, so the one offset in stco is enough.
  U32(stsc, 1), U32(stsc, 1), U32(stsc, static_cast<std::uint32_t>(e.samples.size())), U32(stsc, 1);
  Bytes stsz;
  // The leading 0 says that the sizes differ and follow one by one; each includes the 4-byte
  // lengths.
  U32(stsz, 0), U32(stsz, static_cast<std::uint32_t>(e.samples.size()));
  for (const Bytes& s : e.samples) U32(stsz, static_cast<std::uint32_t>(s.size()));
  Bytes stco;
  U32(stco, 1), U32(stco, dataOffset);
  Bytes stss;  // the key frames: the encoder's intra period
  std::vector<std::uint32_t> keys;
  for (std::size_t i = 0; i < e.samples.size(); ++i) {
    // Byte 4 is the header of the sample's first unit, after its length, and type 5 marks a key
    // picture: 0x65 & 0x1f = 5. Sample numbers start at 1.
    if (e.samples[i].size() > 4 && (e.samples[i][4] & 0x1f) == 5) keys.push_back(static_cast<std::uint32_t>(i + 1));
  }
  U32(stss, static_cast<std::uint32_t>(keys.size()));
  for (std::uint32_t k : keys) U32(stss, k);

  Bytes stbl;
  Append(stbl, FullBox("stsd", 0, stsd));
  Append(stbl, FullBox("stts", 0, stts));
  Append(stbl, FullBox("stss", 0, stss));
  Append(stbl, FullBox("stsc", 0, stsc));
  Append(stbl, FullBox("stsz", 0, stsz));
  Append(stbl, FullBox("stco", 0, stco));
  Bytes vmhd;
  Zeros(vmhd, 8);
  Bytes dref;
  U32(dref, 1);
  // Flag 1 says that the media lies in this same file, so no address follows.
  Append(dref, FullBox("url ", 1, {}));
  Bytes minf;
  Append(minf, FullBox("vmhd", 1, vmhd));
  Append(minf, Box("dinf", FullBox("dref", 0, dref)));
  Append(minf, Box("stbl", stbl));
  Bytes mdia;
  Append(mdia, FullBox("mdhd", 0, mdhd));
  Append(mdia, FullBox("hdlr", 0, hdlr));
  Append(mdia, Box("minf", minf));
  Bytes trak;
  // Flags 1 and 2 together: the track is enabled and used in the movie.
  Append(trak, FullBox("tkhd", 3, tkhd));
  Append(trak, Box("mdia", mdia));
  Bytes moov;
  Append(moov, FullBox("mvhd", 0, mvhd));
  Append(moov, Box("trak", trak));
  return Box("moov", moov);
}

}  // namespace

engine::Result<void> WriteMp4(const std::filesystem::path& path, int width, int height, int framesPerSecond,
                              const std::vector<std::vector<std::uint8_t>>& rgbFrames) {
  auto encoded = Encode(width, height, framesPerSecond, rgbFrames);
  if (!encoded) return engine::Error(encoded.error());
  const Encoded& e = *encoded;
  Bytes ftypContent = {'i', 's', 'o', 'm'};
  U32(ftypContent, 0x200);
  for (const char* brand : {"isom", "iso2", "avc1", "mp41"}) ftypContent.insert(ftypContent.end(), brand, brand + 4);
  const Bytes ftyp = Box("ftyp", ftypContent);
  Bytes data;
  // The samples follow each other without gaps in the order of stsz, since readers find each one
  // by adding up sizes.
  for (const Bytes& s : e.samples) Append(data, s);
  // The offset depends on moov's size, so the first pass with offset 0 only measures it. The final
  // offset is ftyp, moov and the 8-byte header of mdat: 32 + 900 + 8 = 940 for a moov of 900
  // bytes.
  const std::size_t moovSize = Movie(width, height, framesPerSecond, e, 0).size();
  const Bytes moov = Movie(width, height, framesPerSecond, e, static_cast<std::uint32_t>(ftyp.size() + moovSize + 8));
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  const Bytes mdat = Box("mdat", data);
  // The order is fixed by the offset computed above; mdat has to come directly after moov.
  for (const Bytes* part : {&ftyp, &moov, &mdat})
    file.write(reinterpret_cast<const char*>(part->data()), static_cast<std::streamsize>(part->size()));
  // Closed before it is judged, so that a write the buffer held back and then failed counts.
  file.close();
  if (!file) return engine::Error("cannot write " + path.string());
  return {};
}

}  // namespace creatives
