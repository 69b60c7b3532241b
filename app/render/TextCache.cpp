#include "app/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/Log.h"

namespace {

// Bounds that keep a runaway string from asking for an enormous picture.
constexpr std::size_t kMaxTextBytes = 4000;
constexpr int kMaxPixelSize = 400;
constexpr int kMaxWrapWidth = 8192;
// Frames a text may go unused before its texture is freed.
constexpr std::uint64_t kKeepFrames = 90;
constexpr std::size_t kMaxBlocks = 2048;

// Cuts at a character boundary, so the font never sees half a UTF-8 sequence.
std::string Bounded(const std::string& text) {
  if (text.size() <= kMaxTextBytes) return text;
  // If byte 4000 is the third byte of a character, the loop steps back two bytes to its first one,
  // and the cut falls before the whole character.
  std::size_t end = kMaxTextBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

int WrapAlign(engine::TextAlignment align) {
  switch (align) {
    case engine::TextAlignment::Center: return TTF_WRAPPED_ALIGN_CENTER;
    case engine::TextAlignment::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    default: return TTF_WRAPPED_ALIGN_LEFT;
  }
}

}  // namespace

std::string TextCache::FindFont() {
  if (const char* env = std::getenv("DEADLANE_FONT"); env && *env && std::filesystem::exists(env)) return env;
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                           "/usr/share/fonts/dejavu/DejaVuSans.ttf"}) {
    std::error_code ec;
    // With an error code given, a path that cannot be examined counts as not found instead of
    // throwing.
    if (std::filesystem::exists(path, ec)) return path;
  }
  return "";
}

std::string TextCache::FindDisplayFont() {
  if (const char* env = std::getenv("DEADLANE_DISPLAY_FONT"); env && *env && std::filesystem::exists(env)) return env;
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/", "/usr/share/fonts/dejavu/"}) {
    for (const char* name : {"DejaVuSansCondensed-Bold.ttf", "DejaVuSans-Bold.ttf"}) {
      std::error_code ec;
      const std::string path = std::string(dir) + name;
      if (std::filesystem::exists(path, ec)) return path;
    }
  }
  return FindFont();
}

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
  if (TTF_Init() != 0) {
    engine::Log::Warning(std::string("texts are not drawn: SDL_ttf did not start: ") + TTF_GetError());
    return;
  }
  ttfReady_ = true;
  fontPath_ = FindFont();
  if (fontPath_.empty()) engine::Log::Warning("texts are not drawn: no DejaVu font found (install fonts-dejavu-core)");
  displayPath_ = fontPath_.empty() ? "" : FindDisplayFont();
}

TextCache::~TextCache() {
  for (auto& [key, block] : blocks_) SDL_DestroyTexture(block.texture);
  // A face that could not be opened shares the body face's font: each is closed once.
  std::set<TTF_Font*> open;
  for (auto& [key, font] : fonts_) {
    if (font) open.insert(font);
  }
  for (TTF_Font* font : open) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixelSize, engine::FontFace face) {
  if (!available()) return nullptr;
  const std::pair<int, int> key{static_cast<int>(face), pixelSize};
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::string& path = face == engine::FontFace::Display && !displayPath_.empty() ? displayPath_ : fontPath_;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) engine::Log::Warning("cannot open the font " + path + ": " + TTF_GetError());
  if (!font && face != engine::FontFace::Body) {
    font = Font(pixelSize, engine::FontFace::Body);  // titles in the body face rather than none
    fonts_[key] = font;
    return font;
  }
  fonts_[key] = font;  // a failure is remembered, so it is not retried every frame
  return font;
}

int TextCache::LineHeight(int pixelSize, engine::FontFace face) {
  TTF_Font* font = Font(std::clamp(pixelSize, 1, kMaxPixelSize), face);
  return font ? TTF_FontLineSkip(font) : pixelSize;
}

const TextCache::Block* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth,
                                       engine::TextAlignment align, engine::FontFace face) {
  if (text.empty() || pixelSize <= 0) return nullptr;
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  wrapWidth = std::clamp(wrapWidth, 0, kMaxWrapWidth);
  Key key{text, pixelSize, wrapWidth, static_cast<int>(align), static_cast<int>(face)};
  if (auto it = blocks_.find(key); it != blocks_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
  }
  TTF_Font* font = Font(pixelSize, face);
  if (!font) return nullptr;
  TTF_SetFontWrappedAlign(font, WrapAlign(align));
  const std::string bounded = Bounded(text);
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, bounded.c_str(), SDL_Color{255, 255, 255, 255},
                                                        static_cast<Uint32>(wrapWidth));
  Block block;
  block.lastUsed = frame_;
  if (surface) {
    block.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    block.width = surface->w;
    block.height = surface->h;
    SDL_FreeSurface(surface);
    if (block.texture) SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
  }
  // A text that could not be made is remembered as empty until it goes out of use.
  auto& stored = blocks_[key] = block;
  return stored.texture ? &stored : nullptr;
}

void TextCache::EndFrame() {
  ++frame_;
  if (blocks_.size() < 64) return;
  // The frame number has already advanced, so a block used in the frame just ended has age 1 and
  // survives even the stricter limit. Normally a block last used in frame 10 goes when the number
  // reaches 101.
  const std::uint64_t keep = blocks_.size() > kMaxBlocks ? 1 : kKeepFrames;
  for (auto it = blocks_.begin(); it != blocks_.end();) {
    if (frame_ - it->second.lastUsed > keep) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = blocks_.erase(it);
    } else {
      ++it;
    }
  }
}
