#include "app/render/TextureCache.h"

#include <SDL.h>

#include <cstring>

#include "app/render/Digest.h"

namespace {

constexpr std::uint64_t kKeepFrames = 120;
constexpr int kMaxSide = 8192;
constexpr std::size_t kSamples = 2048;

// The exact byte count matters: the fingerprint and the row copy index the buffer by width and
// height without further checks.
bool WellFormed(const engine::Texture& t) {
  return t.width > 0 && t.height > 0 && t.width <= kMaxSide && t.height <= kMaxSide &&
         t.pixels.size() == static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
}

}  // namespace

bool TextureCache::Drawable(const engine::Texture& picture) { return WellFormed(picture); }

TextureCache::~TextureCache() {
  for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.texture);
}

std::uint64_t TextureCache::Fingerprint(const engine::Texture& t) {
  std::uint64_t h = Digest::Mix(Digest::Mix(static_cast<std::uint64_t>(t.width), static_cast<std::uint64_t>(t.height)),
                                reinterpret_cast<std::uintptr_t>(t.pixels.data()));
  const std::size_t words = t.pixels.size() / 4;
  if (words == 0) return h;
  const std::size_t step = words > kSamples ? words / kSamples : 1;
  for (std::size_t i = 0; i < words; i += step) {
    std::uint32_t px;
    std::memcpy(&px, &t.pixels[i * 4], 4);
    h = Digest::Mix(h, px);
  }
  // The last pixel too, so a picture filled from the top down is seen to change once it is done.
  std::uint32_t last;
  std::memcpy(&last, &t.pixels[(words - 1) * 4], 4);
  return Digest::Mix(h, last);
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<engine::Texture>& picture) {
  // Checked before the lookup, because the lookup adds an entry for an unknown address.
  if (!picture || !WellFormed(*picture)) return nullptr;
  Entry& entry = entries_[picture.get()];
  // The same address may now hold another picture: the weak reference tells.
  if (entry.texture && entry.picture.lock() != picture) {
    SDL_DestroyTexture(entry.texture);
    entry = Entry{};
  }
  entry.lastUsed = frame_;
  const std::uint64_t fingerprint = Fingerprint(*picture);
  if (entry.texture && entry.fingerprint == fingerprint) return entry.texture;

  const int w = picture->width, h = picture->height;
  int tw = 0, th = 0;
  // A texture's size is fixed, so a picture that changed size needs a new one; at the same size
  // the old texture is refilled.
  if (entry.texture && (SDL_QueryTexture(entry.texture, nullptr, nullptr, &tw, &th) != 0 || tw != w || th != h)) {
    SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
  }
  if (!entry.texture) {
    entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  }
  // Engine pictures keep their rows from the bottom up; SDL wants the top row first.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  flipped_.resize(row * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    // With three rows, row 0 is copied to row 2, row 1 stays and row 2 goes to row 0.
    std::memcpy(&flipped_[static_cast<std::size_t>(h - 1 - y) * row],
                &picture->pixels[static_cast<std::size_t>(y) * row], row);
  }
  SDL_UpdateTexture(entry.texture, nullptr, flipped_.data(), static_cast<int>(row));
  entry.picture = picture;
  entry.fingerprint = fingerprint;
  return entry.texture;
}

void TextureCache::EndFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // An expired picture is dropped at once, without waiting out the 120 frames.
    if (frame_ - it->second.lastUsed > kKeepFrames || it->second.picture.expired()) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}
