/*
 * Finds the first usable H.264 track of an MP4 file and lists where its samples lie and when they
 * are shown. ReadMp4VideoTrack walks the top-level boxes to the movie index, loads it, and hands
 * each track to ReadTrack, which joins the sample tables into one list. The bytes of a sample then
 * go through AppendAnnexB to become a start-code stream, and ShownFrameTimes turns the sample
 * times into seconds. Sizes and counts from the file are checked against what is left before they
 * are used.
 */
#include "engine/video/Mp4File.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

namespace engine::video {

bool MemorySource::Read(std::uint64_t offset, void* out, std::size_t n) {
  // The offset is tested first so that size_ - offset cannot wrap, and offset + n is never formed
  // because it could overflow.
  if (offset > size_ || n > size_ - offset) return false;
  if (n) std::memcpy(out, data_ + offset, n);
  return true;
}

namespace {

// A bounded view of box contents; every read past the end leaves `ok` false.
struct View {
  const std::uint8_t* p = nullptr;
  std::size_t n = 0;
  std::size_t at = 0;
  bool ok = true;

  // Cannot wrap: at moves forward only after Has has confirmed the bytes, so it stays at or below
  // n.
  std::size_t left() const { return n - at; }
  // A failure is sticky: once ok is false each later read fails too, so callers can read several
  // fields and test ok once at the end.
  bool Has(std::size_t k) {
    if (!ok || k > left()) ok = false;
    return ok;
  }
  // Big-endian, as MP4 stores its numbers: bytes 01 02 give 258. A short read yields 0 and
  // consumes nothing.
  std::uint64_t Uint(int bytes) {
    if (!Has(static_cast<std::size_t>(bytes))) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[at++];
    return v;
  }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Uint(4)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Uint(2)); }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Uint(1)); }
  void Skip(std::size_t k) {
    if (Has(k)) at += k;
  }
  // Hands out the next k bytes as a view of their own and steps past them, so reading the child
  // cannot disturb the parent's position.
  View Sub(std::size_t k) {
    View v;
    if (!Has(k)) return View{nullptr, 0, 0, false};
    v.p = p + at;
    v.n = k;
    at += k;
    return v;
  }
};

// The next child box: its type and contents; false at the end or on a broken header.
bool NextBox(View& parent, std::uint32_t& type, View& body) {
  if (!parent.ok || parent.left() < 8) return false;
  std::uint64_t size = parent.U32();
  type = parent.U32();
  std::size_t header = 8;
  // Size 1 means that the real size follows as a 64-bit number, which makes the header 16 bytes
  // long.
  if (size == 1) {
    size = parent.Uint(8);
    header = 16;
  } else if (size == 0) {
    // Size 0 means that the box reaches to the end of its parent. The 8 header bytes are already
    // consumed, so they are added back.
    size = parent.left() + header;
  }
  // The size counts the header, so a smaller one is broken; testing it first keeps size - header
  // from wrapping.
  if (!parent.ok || size < header || size - header > parent.left()) {
    parent.ok = false;
    return false;
  }
  body = parent.Sub(static_cast<std::size_t>(size - header));
  return body.ok;
}

// Packs four letters into the number that U32 reads for a box type: "moov" gives 0x6D6F6F76. The
// array of 5 is the letters and the terminator.
constexpr std::uint32_t Tag(const char (&s)[5]) {
  return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
         (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

// The parent is taken by value, so each search starts at the caller's position and leaves it
// unmoved. The first match wins.
std::optional<View> Child(View parent, std::uint32_t want) {
  std::uint32_t type = 0;
  View body;
  while (NextBox(parent, type, body))
    if (type == want) return body;
  return std::nullopt;
}

// Used in error messages; bytes outside printable ASCII become '?'.
std::string TagText(std::uint32_t t) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((t >> shift) & 0xff);
    s += (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

// The sample tables as stored, before ReadTrack combines them: sizes has one entry per sample,
// chunks one file offset per chunk, and the others are run-length coded.
struct Tables {
  std::vector<std::uint32_t> sizes;
  std::vector<std::uint64_t> chunks;
  struct Run {
    std::uint32_t firstChunk, perChunk;
  };
  std::vector<Run> runs;
  struct Delta {
    std::uint32_t count;
    std::int64_t value;
  };
  std::vector<Delta> durations, offsets;
};

// A full box's counted table: the count must fit in what the box holds.
bool TableCount(View& v, std::size_t entryBytes, std::uint32_t& count) {
  v.Skip(4);  // version and flags
  count = v.U32();
  // Dividing avoids the overflow that count * entryBytes could have: with 100 bytes left and
  // 8-byte entries, at most 12 are accepted.
  return v.ok && entryBytes > 0 && count <= v.left() / entryBytes;
}

bool ReadTables(View stbl, Tables& t, std::string& why) {
  auto fail = [&](const char* text) {
    why = text;
    return false;
  };
  std::optional<View> stsz = Child(stbl, Tag("stsz")), stsc = Child(stbl, Tag("stsc")), stts = Child(stbl, Tag("stts"));
  std::optional<View> stco = Child(stbl, Tag("stco")), co64 = Child(stbl, Tag("co64"));
  if (!stsz || !stsc || !stts || (!stco && !co64)) return fail("sample tables missing");

  View v = *stsz;
  v.Skip(4);
  const std::uint32_t fixed = v.U32(), count = v.U32();
  if (!v.ok || count == 0) return fail("no samples");
  if (count > kMaxSamples) return fail("too many samples");
  // A non-zero fixed size applies to all samples and no list follows, so the length matters only
  // when it is 0.
  if (fixed == 0 && count > v.left() / 4) return fail("sample sizes cut short");
  t.sizes.resize(count);
  for (auto& s : t.sizes) s = fixed ? fixed : v.U32();

  std::uint32_t n = 0;
  // Offsets are 32-bit in stco and 64-bit in co64; stco is preferred when both exist.
  const bool wide = !stco;
  v = wide ? *co64 : *stco;
  if (!TableCount(v, wide ? 8 : 4, n) || n == 0) return fail("chunk offsets broken");
  t.chunks.resize(n);
  for (auto& c : t.chunks) c = v.Uint(wide ? 8 : 4);

  v = *stsc;
  if (!TableCount(v, 12, n) || n == 0) return fail("sample-to-chunk table broken");
  for (std::uint32_t i = 0; i < n; ++i) {
    // Braces guarantee left-to-right evaluation, so the first chunk is read before the count.
    Tables::Run r{v.U32(), v.U32()};
    v.Skip(4);
    // Chunk numbers start at 1 and must rise strictly, because ReadTrack steps through the runs in
    // one forward pass.
    if (r.firstChunk == 0 || r.perChunk == 0 || (!t.runs.empty() && r.firstChunk <= t.runs.back().firstChunk))
      return fail("sample-to-chunk table broken");
    t.runs.push_back(r);
  }

  v = *stts;
  if (!TableCount(v, 8, n) || n == 0) return fail("sample durations broken");
  for (std::uint32_t i = 0; i < n; ++i) t.durations.push_back({v.U32(), v.U32()});

  if (auto ctts = Child(stbl, Tag("ctts"))) {
    v = *ctts;
    if (!TableCount(v, 8, n)) return fail("composition offsets broken");
    // Offsets are signed in practice whatever the version says.
    for (std::uint32_t i = 0; i < n; ++i)
      t.offsets.push_back({v.U32(), static_cast<std::int64_t>(static_cast<std::int32_t>(v.U32()))});
  }
  return true;
}

// Expands a run-length table to one value per sample; past its end the last value repeats.
std::vector<std::int64_t> Expand(const std::vector<Tables::Delta>& table, std::size_t count) {
  std::vector<std::int64_t> out;
  out.reserve(count);
  // An empty table gives zeros. Runs of 2 × 10 and 1 × 20 expanded to five samples give 10, 10,
  // 20, 20, 20.
  std::int64_t last = 0;
  for (const auto& d : table) {
    // The bound on out.size() stops a run whose count is larger than the number of samples.
    for (std::uint32_t i = 0; i < d.count && out.size() < count; ++i) out.push_back(d.value);
    last = d.value;
    if (out.size() == count) break;
  }
  while (out.size() < count) out.push_back(last);
  return out;
}

bool ReadAvcConfig(View avcc, Mp4VideoTrack& track, std::string& why) {
  avcc.Skip(4);  // version, profile, compatibility, level
  // The low two bits hold the length minus one, so 3 means 4-byte lengths and 2 means the
  // forbidden 3.
  track.nalLengthSize = (avcc.U8() & 3) + 1;
  if (track.nalLengthSize == 3) {
    why = "unit length size 3 is not allowed";
    return false;
  }
  for (int kind = 0; kind < 2 && avcc.ok; ++kind) {
    // The first pass reads the sequence parameter sets, counted in the low five bits, and the
    // second the picture parameter sets, counted in a full byte.
    const int count = kind == 0 ? (avcc.U8() & 0x1f) : avcc.U8();
    for (int i = 0; i < count && avcc.ok; ++i) {
      const std::uint16_t len = avcc.U16();
      View set = avcc.Sub(len);
      // Empty sets are left out, which lets ReadTrack look at the first byte of each set.
      if (set.ok && len > 0) track.parameterSets.emplace_back(set.p, set.p + len);
    }
  }
  if (!avcc.ok || track.parameterSets.empty()) {
    why = "decoder configuration broken";
    return false;
  }
  return true;
}

// One track: true with `track` filled when it is an H.264 video track; `why` says what a
// video track of another kind lacks.
bool ReadTrack(View trak, int maxSide, Mp4VideoTrack& track, std::string& why) {
  auto mdia = Child(trak, Tag("mdia"));
  if (!mdia) return false;
  auto hdlr = Child(*mdia, Tag("hdlr"));
  if (!hdlr) return false;
  View h = *hdlr;
  h.Skip(8);
  // Leaving why untouched for sound and other tracks keeps them from hiding the reason a video
  // track was refused.
  if (h.U32() != Tag("vide") || !h.ok) return false;

  auto mdhd = Child(*mdia, Tag("mdhd"));
  auto minf = Child(*mdia, Tag("minf"));
  auto stbl = minf ? Child(*minf, Tag("stbl")) : std::nullopt;
  auto stsd = stbl ? Child(*stbl, Tag("stsd")) : std::nullopt;
  if (!mdhd || !stsd) {
    why = "video track incomplete";
    return false;
  }
  View m = *mdhd;
  const int version = m.U8();
  // Skips the flags and the creation and modification times, which are 8 bytes each in version 1
  // and 4 bytes each otherwise.
  m.Skip(3 + (version == 1 ? 16 : 8));
  track.timescale = m.U32();
  if (!m.ok || track.timescale == 0) {
    why = "no time scale";
    return false;
  }

  View d = *stsd;
  d.Skip(8);  // version, flags, entry count
  std::uint32_t format = 0;
  View entry;
  if (!NextBox(d, format, entry)) {
    why = "no sample description";
    return false;
  }
  if (format != Tag("avc1") && format != Tag("avc3")) {
    why = "video format " + TagText(format) + " is not H.264";
    return false;
  }
  entry.Skip(24);
  track.width = entry.U16();
  track.height = entry.U16();
  // The rest of the fixed picture fields; the child boxes, avcC among them, begin right after.
  entry.Skip(50);
  if (!entry.ok) {
    why = "sample description broken";
    return false;
  }
  if (track.width <= 0 || track.height <= 0 || track.width > maxSide || track.height > maxSide) {
    why = "picture size out of bounds";
    return false;
  }
  auto avcc = Child(entry, Tag("avcC"));
  if (!avcc) {
    why = "no decoder configuration";
    return false;
  }
  if (!ReadAvcConfig(*avcc, track, why)) return false;
  // Rounds up to whole 16-pixel macroblocks: a limit of 1080 allows a coded side of 1088.
  const int codedLimit = (maxSide + 15) / 16 * 16;
  for (const auto& set : track.parameterSets) {
    if ((set[0] & 0x1f) != 7) continue;
    int w = 0, h = 0;
    if (!SequencePictureSize(set.data(), set.size(), w, h) || w > codedLimit || h > codedLimit) {
      why = "sequence parameters broken or picture too large";
      return false;
    }
  }

  Tables t;
  if (!ReadTables(*stbl, t, why)) return false;
  const std::size_t count = t.sizes.size();
  track.samples.resize(count);
  // Chunks hold consecutive samples; the runs say how many from which chunk on.
  std::size_t sample = 0, run = 0;
  // Runs {1, 3} and {3, 2} put three samples in chunks 1 and 2 and two in each later chunk. The
  // index here starts at 0, hence the chunk + 1 in the comparisons.
  for (std::size_t chunk = 0; chunk < t.chunks.size() && sample < count; ++chunk) {
    while (run + 1 < t.runs.size() && t.runs[run + 1].firstChunk <= chunk + 1) ++run;
    // Stays 0 when the first run starts after chunk 1, since nothing then tells how many samples
    // the chunk holds.
    const std::uint32_t perChunk = t.runs[run].firstChunk <= chunk + 1 ? t.runs[run].perChunk : 0;
    if (perChunk == 0) {
      why = "sample-to-chunk table broken";
      return false;
    }
    std::uint64_t at = t.chunks[chunk];
    for (std::uint32_t i = 0; i < perChunk && sample < count; ++i, ++sample) {
      track.samples[sample].offset = at;
      track.samples[sample].size = t.sizes[sample];
      // Samples lie back to back within a chunk, so each starts where the one before it ended.
      at += t.sizes[sample];
    }
  }
  if (sample < count) {
    why = "samples without a chunk";
    return false;
  }
  const auto durations = Expand(t.durations, count);
  const auto offsets = t.offsets.empty() ? std::vector<std::int64_t>(count, 0) : Expand(t.offsets, count);
  std::int64_t decodeTime = 0, first = std::numeric_limits<std::int64_t>::max();
  std::map<std::int64_t, std::size_t> usual;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t step = durations[i];
    if (step < 0 || step > std::numeric_limits<std::int32_t>::max()) {
      why = "sample durations broken";
      return false;
    }
    // The offset turns decoding time into showing time. Steps of 10 with offsets 10, 30, 0 give
    // 10, 40, 20, which the shift by first below makes 0, 30, 10.
    track.samples[i].time = decodeTime + offsets[i];
    first = std::min(first, track.samples[i].time);
    decodeTime += step;  // at most 2^18 samples of less than 2^31 each: no overflow
    ++usual[step];
  }
  for (auto& s : track.samples) s.time -= first;
  // The commonest step becomes the frame duration. The map is never empty because ReadTables
  // refuses zero samples, and on a tie the shortest step wins, as keys ascend and max_element
  // keeps the first.
  const auto most =
      std::max_element(usual.begin(), usual.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  if (most->first > 0) track.frameDuration = static_cast<double>(most->first) / track.timescale;
  return true;
}

}  // namespace

// Errors cover a broken box layout, a missing index and a file without a usable video track; on
// success the samples lie inside the file.
Result<Mp4VideoTrack> ReadMp4VideoTrack(ByteSource& source, int maxSide) {
  // The top-level boxes are walked in the file; only the movie box (the index) is read whole.
  const std::uint64_t size = source.size();
  std::uint64_t at = 0;
  std::vector<std::uint8_t> movie;
  bool sawType = false;
  while (at + 8 <= size) {
    std::uint8_t head[16];
    if (!source.Read(at, head, 8)) break;
    View h{head, 8};
    std::uint64_t boxSize = h.U32();
    const std::uint32_t type = h.U32();
    std::uint64_t header = 8;
    if (boxSize == 1) {
      if (at + 16 > size || !source.Read(at + 8, head + 8, 8)) break;
      View w{head + 8, 8};
      boxSize = w.Uint(8);
      header = 16;
    } else if (boxSize == 0) {
      boxSize = size - at;
    }
    // Requiring at least the header's size also makes each round advance, so the loop ends.
    if (boxSize < header || boxSize > size - at) {
      return Error("box " + TagText(type) + " runs past the end of the file");
    }
    if (at == 0) {
      // Files of the family open with their type, or (older ones) straight with a known box.
      sawType = type == Tag("ftyp") || type == Tag("moov") || type == Tag("mdat") || type == Tag("free") ||
                type == Tag("skip") || type == Tag("wide");
      if (!sawType) {
        return Error("not an MP4 file");
      }
    }
    if (type == Tag("moov")) {
      const std::uint64_t body = boxSize - header;
      if (body > kMaxMovieBox) {
        return Error("movie index too large");
      }
      movie.resize(static_cast<std::size_t>(body));
      if (!source.Read(at + header, movie.data(), movie.size())) {
        return Error("cannot read the movie index");
      }
      break;
    }
    at += boxSize;
  }
  if (!sawType) {
    return Error("not an MP4 file");
  }
  // An index box with no contents ends up here too.
  if (movie.empty()) {
    return Error("no movie index");
  }
  View moov{movie.data(), movie.size()};
  std::uint32_t type = 0;
  View trak;
  std::string trackWhy;
  while (NextBox(moov, type, trak)) {
    if (type != Tag("trak")) continue;
    // A fresh track each round, so nothing from a refused one is carried over.
    Mp4VideoTrack track;
    if (!ReadTrack(trak, maxSide, track, trackWhy)) continue;
    for (const auto& s : track.samples) {
      // Subtracting from size avoids the overflow of offset + size. One bad sample fails the whole
      // call.
      if (s.size == 0 || s.size > kMaxSampleSize || s.offset > size || s.size > size - s.offset) {
        return Error("sample outside the file");
      }
    }
    return track;
  }
  return Error(trackWhy.empty() ? "no video stream" : trackWhy);
}

namespace {

// Reads the bits of a unit's payload, skipping the bytes that keep start codes out of it.
struct BitReader {
  std::vector<std::uint8_t> bytes;
  std::size_t bit = 0;
  bool ok = true;

  BitReader(const std::uint8_t* p, std::size_t n) {
    int zeros = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // A 3 after two zero bytes is padding: 0 0 3 1 is kept as 0 0 1. The zero count restarts
      // after the dropped byte.
      if (zeros >= 2 && p[i] == 3) {
        zeros = 0;
        continue;
      }
      zeros = p[i] == 0 ? zeros + 1 : 0;
      bytes.push_back(p[i]);
    }
  }
  std::uint32_t Bit() {
    if (bit >= bytes.size() * 8) {
      ok = false;
      return 0;
    }
    const std::uint32_t b = (bytes[bit / 8] >> (7 - bit % 8)) & 1;
    ++bit;
    return b;
  }
  std::uint32_t Bits(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | Bit();
    return v;
  }
  // Exp-Golomb number: n zeros, a one, then n more bits. 00101 has two zeros and the tail 01,
  // giving 4 - 1 + 1 = 4. More than 31 zeros is refused, so the result fits 32 bits.
  std::uint32_t Ue() {
    int zeros = 0;
    while (ok && Bit() == 0)
      if (++zeros > 31) ok = false;
    if (!ok) return 0;
    return static_cast<std::uint32_t>((std::uint64_t(1) << zeros) - 1 + Bits(zeros));
  }
  // Maps 1, 2, 3, 4 to 1, -1, 2, -2.
  std::int32_t Se() {
    const std::uint32_t k = Ue();
    return (k & 1) ? static_cast<std::int32_t>((k + 1) / 2) : -static_cast<std::int32_t>(k / 2);
  }
};

}  // namespace

// Gives the coded size in whole macroblocks; the cropping fields are not read. Width and height
// are left alone on failure.
bool SequencePictureSize(const std::uint8_t* unit, std::size_t size, int& width, int& height) {
  if (size < 4 || (unit[0] & 0x1f) != 7) return false;
  BitReader r(unit + 1, size - 1);
  const std::uint32_t profile = r.Bits(8);
  r.Bits(16);  // constraint flags, level
  r.Ue();      // set id
  static constexpr std::uint32_t kHighProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
  // These profiles insert extra fields here. They must be read even though their values are not
  // kept, or the fields after them would be taken from the wrong bits.
  if (std::find(std::begin(kHighProfiles), std::end(kHighProfiles), profile) != std::end(kHighProfiles)) {
    const std::uint32_t chroma = r.Ue();
    if (chroma == 3) r.Bit();
    r.Ue();
    r.Ue();
    r.Bit();
    if (r.Bit()) {  // scaling matrices
      for (int i = 0; i < (chroma != 3 ? 8 : 12) && r.ok; ++i) {
        if (!r.Bit()) continue;
        int last = 8, next = 8;
        // The first six lists have 16 entries, the rest 64.
        for (int j = 0; j < (i < 6 ? 16 : 64) && r.ok; ++j) {
          // Once next is 0 the stream holds no more deltas for this list, so reading must stop.
          if (next != 0) next = (last + r.Se() + 256) % 256;
          last = next == 0 ? last : next;
        }
      }
    }
  }
  r.Ue();  // frame number bits
  const std::uint32_t order = r.Ue();
  if (order == 0) {
    r.Ue();
  } else if (order == 1) {
    r.Bit();
    r.Se();
    r.Se();
    const std::uint32_t cycle = r.Ue();
    if (cycle > 255) return false;
    for (std::uint32_t i = 0; i < cycle && r.ok; ++i) r.Se();
  } else if (order > 2) {
    return false;
  }
  r.Ue();  // reference frames
  r.Bit();
  const std::uint32_t widthMbs = r.Ue(), heightUnits = r.Ue();
  const std::uint32_t frameOnly = r.Bit();
  // The cap keeps the products small: at most 16384 wide and 32768 high.
  if (!r.ok || widthMbs >= 1024 || heightUnits >= 1024) return false;
  // Sizes are stored minus one: 119 gives 1920 wide, and 67 gives 1088 high when frameOnly is set.
  // Without it a height unit covers two macroblock rows, so 33 gives 1088.
  width = static_cast<int>((widthMbs + 1) * 16);
  height = static_cast<int>((heightUnits + 1) * 16 * (frameOnly ? 1 : 2));
  return true;
}

// Replaces each length prefix with a start code: 00 00 00 02 65 88 becomes 00 00 00 01 65 88. On
// failure, out keeps the units already appended.
bool AppendAnnexB(const std::uint8_t* data, std::size_t size, int nalLengthSize, int maxSide,
                  std::vector<std::uint8_t>& out) {
  static constexpr std::uint8_t kStart[4] = {0, 0, 0, 1};
  // Coded pictures are whole macroblocks: allow the last one's padding beyond the shown size.
  const int codedLimit = (maxSide + 15) / 16 * 16;
  std::size_t at = 0;
  while (at < size) {
    if (size - at < static_cast<std::size_t>(nalLengthSize)) return false;
    std::size_t len = 0;
    for (int i = 0; i < nalLengthSize; ++i) len = (len << 8) | data[at++];
    if (len > size - at) return false;
    // Skipping empty units also guarantees that the type byte read next exists.
    if (len == 0) continue;
    if ((data[at] & 0x1f) == 7) {
      int w = 0, h = 0;
      // Sequence parameters inside the stream can announce another size than the file's index, so
      // the limit is checked again here.
      if (!SequencePictureSize(data + at, len, w, h) || w > codedLimit || h > codedLimit) return false;
    }
    out.insert(out.end(), kStart, kStart + 4);
    out.insert(out.end(), data + at, data + at + len);
    at += len;
  }
  return true;
}

std::vector<double> ShownFrameTimes(const Mp4VideoTrack& track) {
  std::vector<std::int64_t> stamps;
  stamps.reserve(track.samples.size());
  for (const Mp4Sample& s : track.samples) stamps.push_back(s.time);
  // Samples are stored in decoding order, which can differ from the order of showing.
  std::sort(stamps.begin(), stamps.end());
  const double step = track.frameDuration > 0 ? track.frameDuration : 1.0 / 25.0;
  std::vector<double> times;
  times.reserve(stamps.size());
  for (const std::int64_t stamp : stamps) {
    double t = static_cast<double>(static_cast<unsigned long long>(stamp)) / track.timescale;
    // Keeps the times strictly rising: at time scale 25 and a step of 0.04, stamps 0, 0, 1 become
    // 0, 0.04, 0.08.
    if (!times.empty() && t <= times.back()) t = times.back() + step;
    times.push_back(t);
  }
  return times;
}

}  // namespace engine::video
