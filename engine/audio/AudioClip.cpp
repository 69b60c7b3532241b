#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {

std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Sounds longer than this are not game sounds: a header that claims more is refused rather
// than trusted with an allocation.
constexpr std::int64_t kMaxFrames = 48000LL * 600;

std::map<std::string, std::shared_ptr<AudioClip>>& Bank() {
  static std::map<std::string, std::shared_ptr<AudioClip>> bank;
  return bank;
}

bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  }
  return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      frames_(static_cast<std::int64_t>(samples.size())),
      loaded_(true),
      samples_(std::move(samples)) {}

Result<std::shared_ptr<AudioClip>> AudioClip::Parse(const std::string& bytes, const std::string& name,
                                                    bool withSamples) {
  return ParseHeld(bytes, name, withSamples, bytes.size());
}

Result<std::shared_ptr<AudioClip>> AudioClip::ParseHeld(const std::string& b, const std::string& name, bool withSamples,
                                                        std::size_t total) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    return Error("not a WAV file");
  }
  int channels = 0, bits = 0, rate = 0;
  std::size_t dataAt = 0, dataSize = 0;
  bool haveFormat = false, haveData = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const std::uint32_t size = U32(b, at + 4);
    const std::size_t body = at + 8;
    if (id == "fmt ") {
      if (size < 16 || body + 16 > b.size()) return Error("short format chunk");
      if (U16(b, body) != 1) return Error("not PCM (format " + std::to_string(U16(b, body)) + ")");
      channels = U16(b, body + 2);
      rate = static_cast<int>(U32(b, body + 4));
      bits = U16(b, body + 14);
      haveFormat = true;
    } else if (id == "data") {
      dataAt = body;
      // What the file holds, whatever the header claims.
      dataSize = std::min<std::size_t>(size, total > body ? total - body : 0);
      if (withSamples) dataSize = std::min(dataSize, b.size() - body);
      haveData = true;
      break;
    }
    if (size > b.size() - body) break;
    at = body + size + (size & 1);
  }
  if (!haveFormat) return Error("no format chunk");
  if (!haveData) return Error("no data chunk");
  if (channels < 1 || channels > 2) return Error(std::to_string(channels) + " channels");
  if (bits != 8 && bits != 16) return Error(std::to_string(bits) + "-bit samples");
  if (rate < 4000 || rate > 192000) return Error("sample rate " + std::to_string(rate));
  const std::size_t frameBytes = static_cast<std::size_t>(channels * bits / 8);
  const auto frames = static_cast<std::int64_t>(dataSize / frameBytes);
  if (frames > kMaxFrames) return Error("longer than ten minutes");
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = name;
  clip->sampleRate_ = rate;
  clip->frames_ = frames;
  if (withSamples) {
    clip->samples_.resize(static_cast<std::size_t>(frames));
    for (std::int64_t i = 0; i < frames; ++i) {
      float sum = 0;
      for (int c = 0; c < channels; ++c) {
        const std::size_t at =
            dataAt + static_cast<std::size_t>(i) * frameBytes + static_cast<std::size_t>(c * bits / 8);
        sum += bits == 16 ? static_cast<float>(static_cast<std::int16_t>(U16(b, at))) / 32768.0f
                          : (static_cast<float>(static_cast<unsigned char>(b[at])) - 128.0f) / 128.0f;
      }
      clip->samples_[static_cast<std::size_t>(i)] = sum / static_cast<float>(channels);
    }
    clip->loaded_ = true;
  }
  return clip;
}

Result<std::shared_ptr<AudioClip>> AudioClip::Read(const std::string& path, const std::string& name, bool withSamples) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error("cannot open " + path);
  std::string bytes;
  std::size_t total = 0;
  if (withSamples) {
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
    total = bytes.size();
  } else {
    // The header and the chunk list up to the data chunk are all a length needs.
    bytes.resize(4096);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    in.clear();
    in.seekg(0, std::ios::end);
    total = static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg()));
  }
  auto clip = ParseHeld(bytes, name, withSamples, total);
  if (!clip) return Error(path + ": " + clip.error());
  (*clip)->path_ = path;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Find(const std::string& name) {
  auto& bank = Bank();
  if (const auto it = bank.find(name); it != bank.end()) return it->second;
  std::shared_ptr<AudioClip> clip;
  if (!PlainName(name)) {
    Log::Error("no sound named \"" + name + "\": not a resource name");
  } else {
    auto read = Read(Resources::AssetPath("sounds/" + name, ".wav"), name, false);
    if (read) {
      clip = std::move(read).value();
    } else {
      Log::Error("cannot read the sound " + name + ": " + read.error());
    }
  }
  bank[name] = clip;
  return clip;
}

const std::vector<float>& AudioClip::samples() {
  if (loaded_ || failed_) return samples_;
  auto read = Read(path_, name_, true);
  if (!read) {
    Log::Error("cannot read the sound " + name_ + ": " + read.error());
    failed_ = true;
    return samples_;
  }
  samples_ = std::move((*read)->samples_);
  frames_ = static_cast<std::int64_t>(samples_.size());
  loaded_ = true;
  return samples_;
}

}  // namespace engine
