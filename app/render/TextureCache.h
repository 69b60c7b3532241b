#pragma once
// Engine pictures as SDL textures. A picture is uploaded once and again only when its pixels
// change; pictures that go unused for a while are freed. Changed pixels are noticed by a
// fingerprint of the size, the buffer and an even sample of the pixels, so pictures that are
// rewritten in place (video frames, downloads) show their new content.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/ui/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture for the picture, rows in SDL's order (top first); nullptr for an empty or
  // malformed picture.
  SDL_Texture* Get(const std::shared_ptr<engine::Texture>& picture);
  void EndFrame();
  std::size_t size() const { return entries_.size(); }

  static std::uint64_t Fingerprint(const engine::Texture& picture);
  // Whether the picture can be made a texture: not empty, its pixels all there, not too large.
  static bool Drawable(const engine::Texture& picture);

 private:
  struct Entry {
    std::weak_ptr<engine::Texture> picture;
    SDL_Texture* texture = nullptr;
    std::uint64_t fingerprint = 0;
    std::uint64_t lastUsed = 0;
  };
  SDL_Renderer* renderer_;
  std::unordered_map<const engine::Texture*, Entry> entries_;
  std::vector<std::uint8_t> flipped_;
  std::uint64_t frame_ = 1;
};
