#pragma once
// Texts as SDL textures, made with SDL2_ttf from the DejaVu fonts and kept while they are in
// use: one white texture per string, face, pixel size, wrap width and line alignment, tinted
// when drawn, so a text that only changes colour or opacity is not made again.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/ui/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

class TextCache {
 public:
  struct Block {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
  };

  explicit TextCache(SDL_Renderer* renderer);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Whether a font was found; without one no text is drawn.
  bool available() const { return !fontPath_.empty(); }
  const std::string& fontPath() const { return fontPath_; }

  // The text at a pixel size, wrapped at wrapWidth pixels (0: only at line breaks), its lines
  // aligned within the block; nullptr for empty text or when it cannot be made.
  const Block* Get(const std::string& text, int pixelSize, int wrapWidth, engine::TextAlignment align,
                   engine::FontFace face = engine::FontFace::Body);
  // The height of one line at that size, in pixels.
  int LineHeight(int pixelSize, engine::FontFace face = engine::FontFace::Body);
  // Frees the texts that went unused for a while.
  void EndFrame();

  std::size_t size() const { return blocks_.size(); }

  // The font file: $DEADLANE_FONT, else DejaVu Sans where Debian installs it; "" when none.
  static std::string FindFont();
  // The display face: $DEADLANE_DISPLAY_FONT, else DejaVu Sans Condensed Bold, else DejaVu Sans
  // Bold, else the body face.
  static std::string FindDisplayFont();

 private:
  TTF_Font* Font(int pixelSize, engine::FontFace face);

  using Key = std::tuple<std::string, int, int, int, int>;
  SDL_Renderer* renderer_;
  std::string fontPath_;
  std::string displayPath_;
  bool ttfReady_ = false;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;  // by face and pixel size
  std::map<Key, Block> blocks_;
  std::uint64_t frame_ = 1;
};
