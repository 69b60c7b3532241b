#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/VideoPlayer.h"
#include "engine/ui/ImageConversion.h"
#include "tests/support/EngineFixture.h"

using engine::Color;
using engine::ImageConversion;
using engine::Texture;

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Creative(const std::string& name) {
  return ReadFile(std::filesystem::path(DEADLANE_SOURCE_DIR) / "assets/publisher/creatives" / name);
}

// A PNG of RGBA pixels given top row first.
std::string Png(int w, int h, const std::vector<std::uint8_t>& rgba) {
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<std::size_t>(size));
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

// A PNG whose header claims the given size (the pixel data does not follow it).
std::string PngClaiming(std::uint32_t w, std::uint32_t h) {
  std::string png = Png(1, 1, {1, 2, 3, 255});
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>((w >> (24 - 8 * i)) & 0xff);
    png[20 + i] = static_cast<char>((h >> (24 - 8 * i)) & 0xff);
  }
  return png;
}

}  // namespace

TEST(ImageConversion, PngDecodesWithItsRowsFromTheBottomUp) {
  // Top row: red, green; bottom row: blue, white.
  const std::string png = Png(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  Texture texture(600, 372);
  const auto loaded = ImageConversion::LoadImage(texture, png);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(texture.width, 2);
  EXPECT_EQ(texture.height, 2);
  EXPECT_EQ(texture.GetPixel(0, 1), Color(1, 0, 0, 1));
  EXPECT_EQ(texture.GetPixel(1, 1), Color(0, 1, 0, 1));
  EXPECT_EQ(texture.GetPixel(0, 0), Color(0, 0, 1, 1));
  EXPECT_EQ(texture.GetPixel(1, 0), Color(1, 1, 1, 1));
}

// Empty image-data chunks carry nothing: the picture is the one without them, and the decoder
// never sees them (it misbehaves on an empty first one).
TEST(ImageConversion, EmptyPngDataChunksAreDroppedBeforeDecoding) {
  const std::string png = Png(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
  const std::string empty("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);
  const std::size_t afterHeader = 8 + 25;  // signature, then the header chunk
  std::string padded = png;
  padded.insert(afterHeader, empty + empty);
  padded.insert(padded.size() - 12, empty);  // one more just before the end chunk
  EXPECT_FALSE(ImageConversion::WithoutEmptyPngData(png).has_value());
  ASSERT_TRUE(ImageConversion::WithoutEmptyPngData(padded).has_value());
  EXPECT_EQ(*ImageConversion::WithoutEmptyPngData(padded), png);
  // Only empty image-data chunks go: other empty chunks and cut files stay as they are.
  std::string otherEmpty = png;
  otherEmpty.insert(afterHeader, std::string("\0\0\0\0tEXt\0\0\0\0", 12));
  EXPECT_FALSE(ImageConversion::WithoutEmptyPngData(otherEmpty).has_value());
  EXPECT_FALSE(ImageConversion::WithoutEmptyPngData(padded.substr(0, afterHeader + 6)).has_value());
  // An empty one at the very end, its check value cut off, goes too.
  const std::string cutAfterEmpty = png.substr(0, afterHeader) + empty.substr(0, 9);
  ASSERT_TRUE(ImageConversion::WithoutEmptyPngData(cutAfterEmpty).has_value());
  EXPECT_EQ(*ImageConversion::WithoutEmptyPngData(cutAfterEmpty), png.substr(0, afterHeader));
  Texture texture(1, 1);
  const auto loaded = ImageConversion::LoadImage(texture, padded);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(texture.width, 2);
  EXPECT_EQ(texture.GetPixel(0, 0), Color(1, 0, 0, 1));
  EXPECT_EQ(texture.GetPixel(1, 0), Color(0, 0, 1, 1));
}

TEST(ImageConversion, ShippedCreativesDecodeAtTheirOwnSize) {
  struct Case {
    const char* file;
    int width, height;
  };
  for (const Case& c : {Case{"menu_ad_L.jpg", 600, 372}, Case{"menu_ad_P.jpg", 338, 600},
                        Case{"minigames/ghostkart_L.jpg", 600, 300}, Case{"minigames/ghostkart_I.png", 96, 96}}) {
    SCOPED_TRACE(c.file);
    Texture texture(338, 600);
    ASSERT_TRUE(ImageConversion::LoadImage(texture, Creative(c.file)));
    EXPECT_EQ(texture.width, c.width);
    EXPECT_EQ(texture.height, c.height);
    EXPECT_EQ(texture.pixels.size(), static_cast<std::size_t>(c.width * c.height * 4));
    EXPECT_TRUE(ImageConversion::Decodes(Creative(c.file)));
  }
}

// What is not a sane PNG or JPEG is refused before (or while) decoding, and the texture keeps
// what it had.
TEST(ImageConversion, RefusedPicturesLeaveTheTextureAsItWas) {
  const std::string png = Png(4, 4, std::vector<std::uint8_t>(64, 200));
  // A JPEG whose first Huffman table lists more than 256 codes (the decoder would write past
  // its table).
  std::string overfull = Creative("menu_ad_L.jpg");
  const std::size_t dht = overfull.find("\xff\xc4");
  overfull[dht + 20] = static_cast<char>(250);  // the count of 16-bit codes
  // A JPEG whose scan uses Huffman tables no segment defined (the decoder would read outside
  // its tables).
  std::string undefinedTable = Creative("menu_ad_L.jpg");
  undefinedTable[undefinedTable.find("\xff\xda") + 6] = '\x33';
  // A small PNG whose data chunk states 1.2 GB (the decoder would reserve that much first).
  std::string bloated = png;
  const std::size_t idat = bloated.find("IDAT") - 4;
  bloated.replace(idat, 4, std::string("\x4c\x50\x00\xb0", 4));
  std::string huge = "\x89PNG\r\n\x1a\n";
  huge.resize(ImageConversion::kMaxEncodedBytes + 1, '\0');
  // A JPEG whose scan names Huffman tables the file never defines (the decoder would use
  // whatever its fresh table memory held).
  std::string undefinedTables = Creative("menu_ad_L.jpg");
  undefinedTables[undefinedTables.find("\xff\xda") + 6] = 0x33;
  std::string claimsMore = png;
  const std::size_t data = claimsMore.find("IDAT") - 4;
  claimsMore.replace(data, 4, std::string("\x49\x44\x41\x54", 4));
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"an error page", "<html><body>502 Bad Gateway</body></html>"},
      {"a GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"},
      {"a PNG cut after its header", png.substr(0, 40)},
      {"a JPEG cut short", Creative("menu_ad_L.jpg").substr(0, 300)},
      {"a PNG claiming 5000 x 10", PngClaiming(5000, 10)},
      {"a PNG claiming 4096 x 4097", PngClaiming(4096, 4097)},
      {"a file over the size bound", huge},
      {"a JPEG with an overfull Huffman table", overfull},
      {"a JPEG whose scan uses undefined Huffman tables", undefinedTable},
      {"a PNG chunk longer than the file", bloated},
      {"a PNG claiming 2049 x 2048", PngClaiming(2049, 2048)},
      // The decoder would first grow its buffer to the claimed 1.2 GB.
      {"a PNG data chunk claiming more than the file holds", claimsMore},
      {"a JPEG scan naming undefined Huffman tables", undefinedTables},
      {"a PNG ending in a chunk head that claims 1 GB",
       png.substr(0, png.size() - 12) + std::string("\x40\0\0\0IDAT", 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Texture texture(3, 2, Color(0.2f, 0.4f, 0.6f, 1));
    const Texture before = texture;
    const auto loaded = ImageConversion::LoadImage(texture, c.bytes);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(loaded.error().empty());
    const auto checked = ImageConversion::Decodes(c.bytes);
    EXPECT_FALSE(checked);
    EXPECT_EQ(checked.error(), loaded.error());
    EXPECT_EQ(texture.width, before.width);
    EXPECT_EQ(texture.height, before.height);
    EXPECT_EQ(texture.pixels, before.pixels);
  }
}

class VideoPlayerTest : public EngineTest {
 protected:
  engine::VideoPlayer& Player() {
    engine::SceneManager::SetBuildOrder({{"Scene", nullptr}});
    engine::SceneManager::LoadSceneNow(0);
    return engine::SceneManager::CreateObject("Video").AddComponent<engine::VideoPlayer>();
  }

  // What game code sees of a player after a frame.
  struct Seen {
    double time;
    bool playing, prepared;
    int width, height;
    bool operator==(const Seen&) const = default;
  };
  struct Run {
    std::vector<Seen> frames;
    std::vector<std::vector<std::uint8_t>> pictures;  // the texture's pixels after each step
    std::vector<bool> decoding;                       // and whether the decoder was open
    std::vector<long> decoded;
  };

  // A scripted play over the stepped clock: frames that skip frames, a pause, loops, the end
  // of a video that stops looping, a stop and a new start. Someone watches from step `watchFrom`.
  Run Play(const std::string& url, std::size_t watchFrom) {
    struct Step {
      void (*act)(engine::VideoPlayer&);
      int frames;
      float dt;
    };
    const Step steps[] = {
        {[](engine::VideoPlayer& p) { p.Prepare(); }, 3, 0.02f},
        {[](engine::VideoPlayer& p) { p.Play(); }, 30, 0.02f},
        {nullptr, 1, 0.35f},
        {[](engine::VideoPlayer& p) { p.Pause(); }, 10, 0.02f},
        {[](engine::VideoPlayer& p) { p.Play(); }, 130, 0.03f},
        {nullptr, 2, 0.9f},
        {[](engine::VideoPlayer& p) { p.isLooping = false; }, 500, 0.03f},
        {[](engine::VideoPlayer& p) { p.Play(); }, 5, 0.03f},
        {[](engine::VideoPlayer& p) { p.Stop(); }, 5, 0.03f},
        {[](engine::VideoPlayer& p) { p.Play(); }, 40, 0.03f},
    };
    engine::Screen::SetWatched(watchFrom == 0);
    auto& player = Player();
    player.url = url;
    Run run;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
      if (i == watchFrom) engine::Screen::SetWatched(true);
      if (steps[i].act) steps[i].act(player);
      for (int f = 0; f < steps[i].frames; ++f) {
        engine::Engine::RunFrames(1, steps[i].dt);
        run.frames.push_back({player.time(), player.isPlaying(), player.isPrepared(), player.width(), player.height()});
      }
      run.pictures.push_back(player.texture()->pixels);
      run.decoding.push_back(player.decoding());
      run.decoded.push_back(player.framesDecoded());
    }
    return run;
  }
};

const std::string kVideos[] = {DEADLANE_SOURCE_DIR "/tests/engine/data/reordered_160x96.mp4",
                               DEADLANE_SOURCE_DIR "/assets/publisher/creatives/gif_ad.mp4"};

TEST_F(VideoPlayerTest, NobodyWatchingTheVideoKeepsItsTimeLoopsAndEndWithoutDecoding) {
  for (const std::string& url : kVideos) {
    SCOPED_TRACE(url);
    const Run watched = Play(url, 0);
    const Run unwatched = Play(url, std::size_t(-1));
    ASSERT_EQ(unwatched.frames.size(), watched.frames.size());
    for (std::size_t i = 0; i < watched.frames.size(); ++i) {
      const Seen& a = watched.frames[i];
      const Seen& b = unwatched.frames[i];
      ASSERT_EQ(b, a) << "frame " << i << ": time " << b.time << " against " << a.time;
    }
    // The script shows what it means to: the frame size, a loop, the end, and a stop.
    const auto& f = watched.frames;
    EXPECT_GT(f.front().width, 0);
    EXPECT_EQ(watched.pictures.front().size(), static_cast<std::size_t>(f.front().width) * f.front().height * 4);
    EXPECT_TRUE(std::adjacent_find(f.begin(), f.end(), [](const Seen& x, const Seen& y) {
                  return x.playing && y.playing && y.time < x.time;
                }) != f.end());
    EXPECT_TRUE(std::any_of(f.begin(), f.end(), [](const Seen& x) { return x.prepared && !x.playing && x.time > 1; }));
    EXPECT_TRUE(std::any_of(f.begin(), f.end(), [](const Seen& x) { return !x.prepared; }));
    EXPECT_TRUE(f.back().playing);
    for (std::size_t s = 0; s < unwatched.pictures.size(); ++s) {
      EXPECT_TRUE(unwatched.pictures[s].empty()) << "step " << s;
      EXPECT_FALSE(unwatched.decoding[s]) << "step " << s;
      EXPECT_EQ(unwatched.decoded[s], 0) << "step " << s;
    }
  }
}

TEST_F(VideoPlayerTest, TheDecoderOpensWhenSomeoneWatchesAndShowsTheFrameOfThatTime) {
  for (const std::string& url : kVideos) {
    SCOPED_TRACE(url);
    const Run always = Play(url, 0);
    for (const std::size_t from : {1u, 3u, 5u, 9u}) {
      SCOPED_TRACE("watched from step " + std::to_string(from));
      const Run late = Play(url, from);
      EXPECT_EQ(late.frames, always.frames);
      EXPECT_TRUE(late.decoding[from]);
      for (std::size_t s = 0; s < late.pictures.size(); ++s) {
        SCOPED_TRACE("step " + std::to_string(s));
        if (s < from) {
          EXPECT_FALSE(late.decoding[s]);
          EXPECT_TRUE(late.pictures[s].empty());
          continue;
        }
        ASSERT_FALSE(always.pictures[s].empty());
        EXPECT_TRUE(late.pictures[s] == always.pictures[s]);
        EXPECT_EQ(late.decoding[s], always.decoding[s]);  // a stopped video holds none
        // Catching up decodes no more pictures than playing along did.
        EXPECT_LE(late.decoded[s], always.decoded[s]);
      }
    }
  }
}

TEST_F(VideoPlayerTest, ClosingOrDestroyingThePlayerReleasesItsDecoder) {
  auto& player = Player();
  player.url = kVideos[1];
  player.Play();
  engine::Engine::RunFrames(5, 0.02f);
  ASSERT_TRUE(player.decoding());
  player.Stop();
  EXPECT_FALSE(player.decoding());
  EXPECT_FALSE(player.isPrepared());
  player.Play();
  engine::Engine::RunFrames(2, 0.02f);
  ASSERT_TRUE(player.decoding());
  const std::weak_ptr<Texture> picture = player.texture();
  engine::Object::Destroy(player.gameObject());
  engine::Engine::RunFrames(1, 0.02f);
  EXPECT_TRUE(picture.expired());
}

TEST_F(VideoPlayerTest, PreparedVideoPlaysItsFramesByGameTimeAndLoops) {
  auto& player = Player();
  player.url = "file://" DEADLANE_SOURCE_DIR "/tests/engine/data/reordered_160x96.mp4";
  player.Prepare();
  ASSERT_TRUE(player.isPrepared());
  const auto texture = player.texture();
  EXPECT_EQ(texture->width, 160);
  EXPECT_EQ(texture->height, 96);
  const auto firstFrame = texture->pixels;
  EXPECT_EQ(player.framesDecoded(), 1);
  player.Play();
  // The file is 2 s at 10 frames a second: 1 s of play shows about the tenth frame.
  engine::Engine::RunFrames(50, 0.02f);
  EXPECT_NEAR(player.time(), 1.0, 0.15);
  EXPECT_NE(texture->pixels, firstFrame);
  EXPECT_EQ(player.texture(), texture);  // frames are written into the same picture
  engine::Engine::RunFrames(75, 0.02f);  // past the end: it started over
  EXPECT_TRUE(player.isPlaying());
  EXPECT_LT(player.time(), 1.0);
  player.isLooping = false;
  engine::Engine::RunFrames(150, 0.02f);
  EXPECT_FALSE(player.isPlaying());
}

TEST_F(VideoPlayerTest, FilesThatCannotBeOpenedOrDecodedNeverBecomePrepared) {
  const std::filesystem::path dir = dataDir_;
  const std::string mp4 = Creative("gif_ad.mp4");
  const std::vector<std::pair<std::string, std::string>> files = {
      {"jpeg.mp4", Creative("menu_ad_L.jpg")},
      {"text.mp4", "<html>Not Found</html>"},
      {"empty.mp4", ""},
      {"cut.mp4", mp4.substr(0, 200)},
  };
  auto& player = Player();
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    { std::ofstream(dir / name, std::ios::binary) << bytes; }
    player.url = (dir / name).string();
    player.Prepare();
    EXPECT_FALSE(player.isPrepared());
    player.Play();
    EXPECT_FALSE(player.isPlaying());
  }
  player.url = (dir / "missing.mp4").string();
  player.Prepare();
  EXPECT_FALSE(player.isPrepared());
}

// A sound index over pictures that do not decode: nobody watching cannot tell, so the video
// plays; the moment someone watches, it closes as it would have at once, and says why.
TEST_F(VideoPlayerTest, PicturesThatDoNotDecodeCloseTheVideoOnceSomeoneWatches) {
  std::string bytes = ReadFile(kVideos[0]);
  const std::size_t mdat = bytes.find("mdat");
  ASSERT_NE(mdat, std::string::npos);
  const std::size_t end =
      mdat - 4 +
      (std::size_t(std::uint8_t(bytes[mdat - 4])) << 24 | std::size_t(std::uint8_t(bytes[mdat - 3])) << 16 |
       std::size_t(std::uint8_t(bytes[mdat - 2])) << 8 | std::size_t(std::uint8_t(bytes[mdat - 1])));
  ASSERT_LE(end, bytes.size());
  std::fill(bytes.begin() + static_cast<long>(mdat + 4), bytes.begin() + static_cast<long>(end), '\xff');
  const std::string path = (std::filesystem::path(dataDir_) / "garbled.mp4").string();
  { std::ofstream(path, std::ios::binary) << bytes; }

  auto& player = Player();
  player.url = path;
  player.Prepare();
  EXPECT_FALSE(player.isPrepared());
  EXPECT_TRUE(Logged("the first frame cannot be decoded", engine::LogLevel::Warning));
  logs_.clear();

  engine::Screen::SetWatched(false);
  player.Play();
  engine::Engine::RunFrames(10, 0.02f);
  EXPECT_TRUE(player.isPlaying());
  EXPECT_FALSE(Logged("cannot be decoded"));
  engine::Screen::SetWatched(true);
  engine::Engine::RunFrames(1, 0.02f);
  EXPECT_FALSE(player.isPrepared());
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(player.decoding());
  EXPECT_TRUE(Logged("the first frame cannot be decoded", engine::LogLevel::Warning));
}
