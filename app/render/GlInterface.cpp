#include "app/render/GlInterface.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "app/render/GlProgram.h"
#include "app/render/InterfaceView.h"
#include "app/render/TextCache.h"
#include "app/render/TextureCache.h"
#include "engine/Log.h"
#include "engine/ui/Texture.h"

using engine::Color;

namespace {

// The same bounds as the software renderer's texts.
constexpr std::size_t kMaxTextBytes = 4000;
constexpr int kMaxPixelSize = 400;
constexpr int kMaxWrapWidth = 8192;
constexpr std::uint64_t kKeepLayoutFrames = 90;
constexpr std::size_t kMaxLayouts = 2048;
constexpr std::uint64_t kKeepPictureFrames = 120;
constexpr int kFirstAtlas = 1024;
// The atlas's top-left corner is white: plain shapes sample it, so they share the texts' run.
constexpr int kWhite = 4;

bool Opaque(Color c) { return c.a > 0.002f; }

// Pixels whose centres lie in [from, to): the first and one past the last (as the software
// renderer counts them).
int FirstPixel(float from) {
  if (!(from == from)) return 0;  // NaN
  return static_cast<int>(std::ceil(std::clamp(from - 0.5f, -1e7f, 1e7f)));
}

std::string Bounded(const std::string& text) {
  if (text.size() <= kMaxTextBytes) return text;
  std::size_t end = kMaxTextBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The next character of UTF-8 text at `at` (moved past it); a malformed byte reads as U+FFFD.
std::uint32_t NextCharacter(const std::string& s, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = byte(at);
  int extra = 0;
  std::uint32_t c = 0;
  if (b < 0x80) {
    ++at;
    return b;
  }
  if ((b & 0xE0) == 0xC0) {
    extra = 1;
    c = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2;
    c = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3;
    c = b & 0x07;
  } else {
    ++at;
    return 0xFFFD;
  }
  if (at + static_cast<std::size_t>(extra) >= s.size()) {
    at = s.size();
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char n = byte(at + static_cast<std::size_t>(i));
    if ((n & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    c = (c << 6) | (n & 0x3F);
  }
  at += static_cast<std::size_t>(extra) + 1;
  return c;
}

bool Delimiter(std::uint32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The lines SDL_ttf breaks a text into, as it breaks them: at line breaks (which it leaves
// out), and where wrapping, after the last space that lets the line fit (which it keeps), or
// within a word when no space does.
std::vector<std::string> BreakLines(TTF_Font* font, const std::string& text, int wrapWidth) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  const std::size_t n = text.size();
  do {
    const std::size_t start = at;
    int fits = -1;
    if (wrapWidth > 0) {
      int extent = 0, count = 0;
      if (TTF_MeasureUTF8(font, text.c_str() + at, wrapWidth, &extent, &count) != 0) count = 1;
      fits = std::max(1, count);
    }
    int characters = 0;
    std::size_t resume = std::string::npos, end = std::string::npos;
    while (at < n) {
      const std::size_t before = at;
      const std::uint32_t c = NextCharacter(text, at);
      if (c == 0xFEFF || c == 0xFFFE) continue;
      ++characters;
      const bool breaks = wrapWidth > 0 ? Delimiter(c) : c == '\n';
      if (breaks) {
        resume = at;
        if (c == '\n' || c == '\r') {
          end = before;
          break;
        }
      }
      if (characters == fits) break;
    }
    if (resume != std::string::npos && at < n) at = resume;
    lines.push_back(text.substr(start, std::min(end, at) - start));
  } while (at < n);
  return lines;
}

std::uint8_t Byte(float v) { return Color::ToByte(std::clamp(v, 0.0f, 1.0f)); }

// A gradient's colour at t, beyond its ends too (a band's edge may lie half a pixel outside).
Color Along(Color a, Color b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

}  // namespace

void InterfaceBatch::DropUploads() {
  atlasCleared = false;
  glyphs.clear();
  pictures.clear();
  released.clear();
}

GlInterface::GlInterface() {
  if (TTF_Init() != 0) {
    engine::Log::Warning(std::string("texts are not drawn: SDL_ttf did not start: ") + TTF_GetError());
    return;
  }
  ttfReady_ = true;
  bodyPath_ = TextCache::FindFont();
  displayPath_ = bodyPath_.empty() ? "" : TextCache::FindDisplayFont();
}

GlInterface::~GlInterface() {
  for (auto& [key, shaper] : shapers_) {
    if (shaper.hb) hb_font_destroy(shaper.hb);
    if (shaper.face) FT_Done_Face(shaper.face);
  }
  if (freetype_) FT_Done_FreeType(freetype_);
  std::set<TTF_Font*> open;
  for (auto& [key, font] : fonts_) {
    if (font) open.insert(font);
  }
  for (TTF_Font* font : open) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* GlInterface::Font(int pixelSize, engine::FontFace face) {
  if (!ttfReady_ || bodyPath_.empty()) return nullptr;
  const std::pair<int, int> key{static_cast<int>(face), pixelSize};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::string& path = face == engine::FontFace::Display && !displayPath_.empty() ? displayPath_ : bodyPath_;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) engine::Log::Warning("cannot open the font " + path + ": " + TTF_GetError());
  if (!font && face != engine::FontFace::Body) font = Font(pixelSize, engine::FontFace::Body);
  fonts_[key] = font;
  return font;
}

hb_font_t* GlInterface::Shaper(int pixelSize, engine::FontFace face) {
  const std::pair<int, int> key{static_cast<int>(face), pixelSize};
  if (auto it = shapers_.find(key); it != shapers_.end()) {
    if (it->second.hb || face == engine::FontFace::Body) return it->second.hb;
    return Shaper(pixelSize, engine::FontFace::Body);
  }
  ShaperFont& shaper = shapers_[key];
  if (!freetype_ && FT_Init_FreeType(&freetype_) != 0) freetype_ = nullptr;
  if (!freetype_ || bodyPath_.empty()) return nullptr;
  const std::string& path = face == engine::FontFace::Display && !displayPath_.empty() ? displayPath_ : bodyPath_;
  // The face at the size SDL_ttf opens it at (points at 72 dpi: pixels), hinted as it hints.
  if (FT_New_Face(freetype_, path.c_str(), 0, &shaper.face) != 0) {
    shaper.face = nullptr;
    // As with SDL_ttf's fonts: titles in the body face rather than none.
    return face == engine::FontFace::Body ? nullptr : Shaper(pixelSize, engine::FontFace::Body);
  }
  if (FT_Set_Char_Size(shaper.face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0) != 0) return nullptr;
  shaper.hb = hb_ft_font_create_referenced(shaper.face);
  if (shaper.hb) hb_ft_font_set_load_flags(shaper.hb, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL);
  return shaper.hb;
}

void GlInterface::ResetAtlas(int size) {
  atlasSize_ = size;
  glyphs_.clear();
  shelfX_ = kWhite;
  shelfY_ = 0;
  shelfHeight_ = kWhite;
  atlasCleared_ = true;
  InterfaceBatch::GlyphUpload white;
  white.width = white.height = kWhite;
  white.coverage.assign(kWhite * kWhite, 255);
  batch_.glyphs.push_back(std::move(white));
  whiteU_ = whiteV_ = (kWhite / 2.0f) / static_cast<float>(size);
}

bool GlInterface::Reserve(int w, int h, int& x, int& y) {
  // Shelves: glyphs side by side in rows as high as the tallest in them; one pixel apart, so
  // no glyph reads its neighbour.
  const int pad = 1;
  if (w + pad > atlasSize_ || h + pad > atlasSize_) return false;
  if (shelfX_ + w + pad > atlasSize_) {
    shelfY_ += shelfHeight_ + pad;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + pad > atlasSize_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + pad;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

const GlInterface::Glyph* GlInterface::GlyphOf(TTF_Font* font, engine::FontFace face, int pixelSize,
                                               std::uint32_t codepoint) {
  const std::uint64_t key =
      (static_cast<std::uint64_t>(face) << 48) | (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  Glyph glyph;
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
  SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (rendered) SDL_FreeSurface(rendered);
  if (surface) {
    // Only the covered part goes into the atlas.
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    auto alphaAt = [&](int x, int y) {
      const auto* row =
          static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
      std::uint32_t px;
      std::memcpy(&px, row + x * 4, 4);
      return static_cast<std::uint8_t>(px >> 24);
    };
    for (int y = 0; y < surface->h; ++y) {
      for (int x = 0; x < surface->w; ++x) {
        if (alphaAt(x, y) == 0) continue;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
    if (x1 >= x0) {
      glyph.w = x1 - x0 + 1;
      glyph.h = y1 - y0 + 1;
      // A glyph alone is drawn with its pen where its left bearing puts it: on a line the pen
      // moves on by advances, and the bitmap keeps that offset from it.
      int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
      TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance);
      glyph.left = x0 - std::max(0, -minx);
      glyph.top = y0;
      if (Reserve(glyph.w, glyph.h, glyph.x, glyph.y)) {
        InterfaceBatch::GlyphUpload upload;
        upload.x = glyph.x;
        upload.y = glyph.y;
        upload.width = glyph.w;
        upload.height = glyph.h;
        upload.coverage.resize(static_cast<std::size_t>(glyph.w) * static_cast<std::size_t>(glyph.h));
        for (int y = 0; y < glyph.h; ++y) {
          for (int x = 0; x < glyph.w; ++x)
            upload.coverage[static_cast<std::size_t>(y * glyph.w + x)] = alphaAt(x0 + x, y0 + y);
        }
        batch_.glyphs.push_back(std::move(upload));
        glyph.placed = true;
      } else {
        atlasFull_ = true;
        SDL_FreeSurface(surface);
        return nullptr;  // not remembered: once the atlas has room again it is made
      }
    }
    SDL_FreeSurface(surface);
  }
  return &glyphs_.emplace(key, glyph).first->second;
}

const GlInterface::Layout* GlInterface::LayoutOf(const std::string& text, int pixelSize, int wrapWidth,
                                                 engine::TextAlignment align, engine::FontFace face) {
  LayoutKey key{text, pixelSize, wrapWidth, static_cast<int>(align), static_cast<int>(face)};
  if (auto it = layouts_.find(key); it != layouts_.end()) {
    it->second.lastUsed = frame_;
    return it->second.width > 0 ? &it->second : nullptr;
  }
  Layout layout;
  layout.lastUsed = frame_;
  TTF_Font* font = Font(pixelSize, face);
  hb_font_t* shaper = font ? Shaper(pixelSize, face) : nullptr;
  const std::string bounded = Bounded(text);
  int width = 0, height = 0;
  if (shaper && TTF_SizeUTF8(font, bounded.c_str(), &width, &height) == 0 && width > 0) {
    // The block's size as SDL_ttf gives its wrapped texts.
    const std::vector<std::string> lines = BreakLines(font, bounded, wrapWidth);
    const int skip = TTF_FontLineSkip(font);
    std::vector<int> widths;
    for (const std::string& line : lines) {
      int w = 0;
      if (line.empty() || TTF_SizeUTF8(font, line.c_str(), &w, nullptr) != 0) w = 0;
      widths.push_back(w);
    }
    if (wrapWidth == 0) {
      if (lines.size() > 1) width = *std::max_element(widths.begin(), widths.end());
    } else {
      width = wrapWidth;  // a wrapped text's block is as wide as its wrap, its lines aligned in it
    }
    layout.width = width;
    layout.height = std::max(height, skip) + skip * static_cast<int>(lines.size() - 1);
    hb_buffer_t* buffer = hb_buffer_create();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.empty()) continue;
      // Shaped as SDL_ttf shapes a line: left to right, kerned; each glyph lands on the whole
      // pixel below its pen, and the line starts far enough in for a glyph leaning left.
      hb_buffer_reset(buffer);
      hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
      hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
      hb_buffer_add_utf8(buffer, line.c_str(), static_cast<int>(line.size()), 0, static_cast<int>(line.size()));
      hb_shape(shaper, buffer, nullptr, 0);
      unsigned count = 0;
      const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
      const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
      std::vector<Placed> placed;
      int pen = 0, leftmost = 0;
      for (unsigned g = 0; g < count; ++g) {
        std::size_t at = info[g].cluster;
        const std::uint32_t c = at < line.size() ? NextCharacter(line, at) : 0xFFFD;
        const int x = (pen + position[g].x_offset) >> 6;  // the floor, in whole pixels
        pen += position[g].x_advance;
        if (c == 0xFEFF || c == 0xFFFE) continue;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) != 0) minx = 0;
        leftmost = std::min(leftmost, x + minx);
        placed.push_back({c, x, static_cast<int>(i) * skip});
      }
      int start = -leftmost;
      if (align == engine::TextAlignment::Center) start += width / 2 - widths[i] / 2;
      if (align == engine::TextAlignment::Right) start += width - widths[i];
      for (Placed& p : placed) {
        p.x += start;
        layout.glyphs.push_back(p);
      }
    }
    hb_buffer_destroy(buffer);
  }
  if (layouts_.size() >= kMaxLayouts) {
    for (auto it = layouts_.begin(); it != layouts_.end();) {
      it = frame_ - it->second.lastUsed > 1 ? layouts_.erase(it) : std::next(it);
    }
  }
  auto& stored = layouts_[key] = std::move(layout);
  return stored.width > 0 ? &stored : nullptr;
}

std::uint64_t GlInterface::PictureId(const std::shared_ptr<engine::Texture>& picture) {
  Picture& entry = pictures_[picture.get()];
  // The same address may now hold another picture: the weak reference tells.
  if (entry.id != 0 && entry.picture.lock() != picture) {
    batch_.released.push_back(entry.id);
    entry = Picture{};
  }
  entry.lastUsed = frame_;
  const std::uint64_t fingerprint = TextureCache::Fingerprint(*picture);
  if (entry.id != 0 && entry.fingerprint == fingerprint) return entry.id;
  if (entry.id == 0) entry.id = nextPicture_++;
  entry.picture = picture;
  entry.fingerprint = fingerprint;
  // Engine pictures keep their rows from the bottom up; the frame's rows run from the top.
  InterfaceBatch::PictureUpload upload;
  upload.id = entry.id;
  upload.width = picture->width;
  upload.height = picture->height;
  const std::size_t row = static_cast<std::size_t>(picture->width) * 4;
  upload.rgba.resize(row * static_cast<std::size_t>(picture->height));
  for (int y = 0; y < picture->height; ++y) {
    const std::uint8_t* from = &picture->pixels[static_cast<std::size_t>(picture->height - 1 - y) * row];
    std::uint8_t* to = &upload.rgba[static_cast<std::size_t>(y) * row];
    for (std::size_t i = 0; i < row; i += 4) {
      const unsigned a = from[i + 3];
      to[i] = static_cast<std::uint8_t>((from[i] * a + 127) / 255);
      to[i + 1] = static_cast<std::uint8_t>((from[i + 1] * a + 127) / 255);
      to[i + 2] = static_cast<std::uint8_t>((from[i + 2] * a + 127) / 255);
      to[i + 3] = static_cast<std::uint8_t>(a);
    }
  }
  batch_.pictures.push_back(std::move(upload));
  return entry.id;
}

InterfaceBatch GlInterface::Build(InterfaceView& view, int width, int height) {
  return Build([&view](InterfacePainter& painter) { view.Draw(painter); }, width, height);
}

InterfaceBatch GlInterface::Build(const std::function<void(InterfacePainter&)>& draw, int width, int height) {
  ++frame_;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  batch_ = InterfaceBatch{};
  atlasCleared_ = false;
  if (atlasSize_ == 0) ResetAtlas(kFirstAtlas);
  BuildOnce(draw);
  if (atlasFull_) {
    // This frame's glyphs do not fit beside the ones kept: a larger atlas while one may be
    // had, else the same size holding only what this frame shows.
    const int size = std::min(atlasSize_ * 2, kMaxAtlas);
    std::vector<InterfaceBatch::PictureUpload> pictures = std::move(batch_.pictures);
    std::vector<std::uint64_t> released = std::move(batch_.released);
    batch_ = InterfaceBatch{};
    batch_.pictures = std::move(pictures);
    batch_.released = std::move(released);
    ResetAtlas(size);
    BuildOnce(draw);
  }
  // Pictures gone or long unused are let go.
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (frame_ - it->second.lastUsed > kKeepPictureFrames || it->second.picture.expired()) {
      if (it->second.id != 0) batch_.released.push_back(it->second.id);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = layouts_.begin(); layouts_.size() > 64 && it != layouts_.end();) {
    it = frame_ - it->second.lastUsed > kKeepLayoutFrames ? layouts_.erase(it) : std::next(it);
  }
  lastVertices_ = batch_.vertices.size();
  batch_.serial = ++serial_;
  batch_.width = width_;
  batch_.height = height_;
  batch_.atlasSize = atlasSize_;
  batch_.atlasCleared = atlasCleared_;
  InterfaceBatch out = std::move(batch_);
  batch_ = InterfaceBatch{};
  return out;
}

void GlInterface::BuildOnce(const std::function<void(InterfacePainter&)>& draw) {
  atlasFull_ = false;
  batch_.vertices.clear();
  batch_.vertices.reserve(lastVertices_ + lastVertices_ / 8);
  batch_.runs.clear();
  clip_.reset();
  clipEmpty_ = false;
  SetClip(std::nullopt);
  draw(*this);
  SetClip(std::nullopt);
  if (!batch_.runs.empty() && batch_.runs.back().count == 0) batch_.runs.pop_back();
}

bool GlInterface::Visible(Color c) const { return !clipEmpty_ && Opaque(c); }

void GlInterface::SetClip(const std::optional<SDL_Rect>& clip) {
  // SDL takes an empty clip as none at all; here, as in the software renderer, it hides all.
  clipEmpty_ = clip && (clip->w <= 0 || clip->h <= 0);
  clip_ = clip;
  if (clip && !clipEmpty_) {
    const int x0 = std::clamp(clip->x, 0, width_), y0 = std::clamp(clip->y, 0, height_);
    const int x1 = std::clamp(clip->x + clip->w, 0, width_), y1 = std::clamp(clip->y + clip->h, 0, height_);
    if (x0 >= x1 || y0 >= y1) clipEmpty_ = true;
    clip_ = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  }
}

void GlInterface::Use(std::uint64_t picture) {
  const bool clipped = clip_.has_value();
  const SDL_Rect clip = clip_.value_or(SDL_Rect{0, 0, 0, 0});
  if (!batch_.runs.empty()) {
    InterfaceBatch::Run& last = batch_.runs.back();
    const bool sameClip = last.clipped == clipped && (!clipped || (last.clip.x == clip.x && last.clip.y == clip.y &&
                                                                   last.clip.w == clip.w && last.clip.h == clip.h));
    if (last.picture == picture && sameClip) return;
    if (last.count == 0) {
      last.picture = picture;
      last.clipped = clipped;
      last.clip = clip;
      return;
    }
  }
  InterfaceBatch::Run run;
  run.first = static_cast<std::uint32_t>(batch_.vertices.size());
  run.picture = picture;
  run.clipped = clipped;
  run.clip = clip;
  batch_.runs.push_back(run);
}

namespace {

// A colour as a corner carries it: bytes, premultiplied by its opacity.
struct Packed {
  std::uint8_t r, g, b, a;
};

Packed Pack(Color c) {
  const unsigned a = Byte(c.a);
  const auto pre = [a](float channel) { return static_cast<std::uint8_t>((Byte(channel) * a + 127) / 255); };
  return {pre(c.r), pre(c.g), pre(c.b), static_cast<std::uint8_t>(a)};
}

}  // namespace

void GlInterface::Vertex(float x, float y, float u, float v, Color c) {
  const Packed p = Pack(c);
  batch_.vertices.push_back({x, y, u, v, p.r, p.g, p.b, p.a});
  ++batch_.runs.back().count;
}

void GlInterface::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color top,
                       Color bottom) {
  // Most quads are of one colour: it is packed once.
  const Packed t = Pack(top), b = top == bottom ? t : Pack(bottom);
  std::vector<InterfaceBatch::Vertex>& v = batch_.vertices;
  v.push_back({x0, y0, u0, v0, t.r, t.g, t.b, t.a});
  v.push_back({x1, y0, u1, v0, t.r, t.g, t.b, t.a});
  v.push_back({x1, y1, u1, v1, b.r, b.g, b.b, b.a});
  v.push_back({x0, y0, u0, v0, t.r, t.g, t.b, t.a});
  v.push_back({x1, y1, u1, v1, b.r, b.g, b.b, b.a});
  v.push_back({x0, y1, u0, v1, b.r, b.g, b.b, b.a});
  batch_.runs.back().count += 6;
}

void GlInterface::FillRect(const SDL_FRect& rect, Color color) {
  if (!Visible(color) || rect.w <= 0 || rect.h <= 0) return;
  // Whole pixels, counted as the software renderer counts them.
  const int x0 = FirstPixel(rect.x), x1 = FirstPixel(rect.x + rect.w);
  const int y0 = FirstPixel(rect.y), y1 = FirstPixel(rect.y + rect.h);
  if (x0 >= x1 || y0 >= y1) return;
  Use(0);
  Quad(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1), whiteU_, whiteV_,
       whiteU_, whiteV_, color, color);
}

void GlInterface::FillPolygon(const SDL_FPoint* p, int n, Color color) {
  if (n < 3 || !Visible(color)) return;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return;
  }
  Use(0);
  // A convex polygon as a fan; the GPU fills the pixels whose centres it covers, as the
  // software renderer's spans do.
  const Packed c = Pack(color);
  const float u = whiteU_, v = whiteV_;
  for (int i = 1; i + 1 < n; ++i) {
    for (int k : {0, i, i + 1}) batch_.vertices.push_back({p[k].x, p[k].y, u, v, c.r, c.g, c.b, c.a});
  }
  batch_.runs.back().count += static_cast<std::uint32_t>((n - 2) * 3);
}

void GlInterface::FillGradient(const SDL_FRect& r, Color top, Color bottom) {
  if (clipEmpty_ || r.w <= 0 || r.h <= 0) return;
  const int x0 = FirstPixel(r.x), x1 = FirstPixel(r.x + r.w);
  const int y0 = FirstPixel(r.y), y1 = FirstPixel(r.y + r.h);
  if (x0 >= x1 || y0 >= y1) return;
  // The colour at a row's edge such that each row's centre has the software renderer's.
  auto at = [&](int y) { return Along(top, bottom, (static_cast<float>(y) - r.y) / r.h); };
  Use(0);
  Quad(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1), whiteU_, whiteV_,
       whiteU_, whiteV_, at(y0), at(y1));
}

void GlInterface::FillRoundedRect(const SDL_FRect& r, float radius, Color top, Color bottom) {
  if (clipEmpty_ || r.w <= 0 || r.h <= 0 || !(Opaque(top) || Opaque(bottom))) return;
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
  // Row by row as the software renderer fills it: whole pixels inside and the two edge pixels
  // by how much of them the shape covers (a one-pixel fringe). Rows alike (the straight sides)
  // go together into one band whose colours run on down it.
  const int y0 = std::max(FirstPixel(r.y), 0), y1 = std::min(FirstPixel(r.y + r.h), height_);
  struct Row {
    int full0, full1;
    float leftCover, rightCover;  // of the pixels full0 - 1 and full1
    bool operator==(const Row& o) const {
      return full0 == o.full0 && full1 == o.full1 && leftCover == o.leftCover && rightCover == o.rightCover;
    }
  };
  auto rowAt = [&](int y, bool& any) {
    const float cy = static_cast<float>(y) + 0.5f;
    float d = 0;
    if (cy < r.y + radius) d = r.y + radius - cy;
    if (cy > r.y + r.h - radius) d = cy - (r.y + r.h - radius);
    const float inset = d > 0 ? radius - std::sqrt(std::max(0.0f, radius * radius - d * d)) : 0;
    const float left = r.x + inset, right = r.x + r.w - inset;
    any = right > left;
    Row row{static_cast<int>(std::ceil(left)), static_cast<int>(std::floor(right)), 0, 0};
    if (!any) return row;
    if (row.full0 > row.full1) {
      // One pixel, partly covered.
      row.full0 = row.full1 + 1;
      row.rightCover = right - left;
      return row;
    }
    if (static_cast<float>(row.full0) > left) row.leftCover = static_cast<float>(row.full0) - left;
    if (right > static_cast<float>(row.full1)) row.rightCover = right - static_cast<float>(row.full1);
    return row;
  };
  auto colourAt = [&](float y) { return Along(top, bottom, (y - r.y) / r.h); };
  auto scaled = [](Color c, float cover) {
    c.a *= std::clamp(cover, 0.0f, 1.0f);
    return c;
  };
  Use(0);
  auto emit = [&](const Row& row, int from, int to) {
    // Colours at the band's edges, so each row's centre takes the colour of its own middle.
    const float fy = static_cast<float>(from), ty = static_cast<float>(to);
    const Color a = colourAt(fy), b = colourAt(ty);
    const float u = whiteU_, v = whiteV_;
    if (row.full1 > row.full0)
      Quad(static_cast<float>(row.full0), fy, static_cast<float>(row.full1), ty, u, v, u, v, a, b);
    if (row.leftCover > 0) {
      const float x = static_cast<float>(row.full0 - 1);
      Quad(x, fy, x + 1, ty, u, v, u, v, scaled(a, row.leftCover), scaled(b, row.leftCover));
    }
    if (row.rightCover > 0) {
      const float x = static_cast<float>(row.full1);
      Quad(x, fy, x + 1, ty, u, v, u, v, scaled(a, row.rightCover), scaled(b, row.rightCover));
    }
  };
  int bandStart = y0;
  Row band{};
  bool bandAny = false;
  for (int y = y0; y <= y1; ++y) {
    bool any = false;
    const Row row = y < y1 ? rowAt(y, any) : Row{};
    if (y > bandStart && (y == y1 || !(any == bandAny && row == band))) {
      if (bandAny) emit(band, bandStart, y);
      bandStart = y;
    }
    band = row;
    bandAny = any;
  }
}

bool GlInterface::CanDraw(const std::shared_ptr<engine::Texture>& picture) {
  return picture && TextureCache::Drawable(*picture);
}

void GlInterface::DrawPicture(const std::shared_ptr<engine::Texture>& picture, const SDL_Rect* src,
                              const SDL_FRect& dst, Color tint) {
  if (!CanDraw(picture) || !Visible(tint) || dst.w <= 0 || dst.h <= 0) return;
  const float pw = static_cast<float>(picture->width), ph = static_cast<float>(picture->height);
  SDL_Rect part{0, 0, picture->width, picture->height};
  if (src) {
    // As SDL does: the part within the picture.
    SDL_Rect whole{0, 0, picture->width, picture->height};
    if (!SDL_IntersectRect(src, &whole, &part)) return;
  }
  // Whole pixels as SDL's renderer takes them (each of place and size cut to an integer), so a
  // picture covers the same pixels under both renderers.
  const auto whole = [](float v) { return static_cast<float>(static_cast<int>(std::clamp(v, -1e7f, 1e7f))); };
  const float x = whole(dst.x), y = whole(dst.y), w = whole(dst.w), h = whole(dst.h);
  if (w <= 0 || h <= 0) return;
  const std::uint64_t id = PictureId(picture);
  Use(id);
  Quad(x, y, x + w, y + h, static_cast<float>(part.x) / pw, static_cast<float>(part.y) / ph,
       static_cast<float>(part.x + part.w) / pw, static_cast<float>(part.y + part.h) / ph, tint, tint);
}

void GlInterface::DrawPicturePolygon(const std::shared_ptr<engine::Texture>& picture, const SDL_FPoint* points,
                                     const SDL_FPoint* uvs, int count, Color tint) {
  if (!CanDraw(picture) || count < 3 || !Visible(tint)) return;
  const std::uint64_t id = PictureId(picture);
  Use(id);
  for (int i = 1; i + 1 < count; ++i) {
    for (int k : {0, i, i + 1}) Vertex(points[k].x, points[k].y, uvs[k].x, uvs[k].y, tint);
  }
}

SDL_FRect GlInterface::Text(const std::string& text, int pixelSize, const SDL_FRect& box, engine::TextAnchor anchor,
                            bool wrap, Color color, engine::FontFace face) {
  if (text.empty() || pixelSize <= 0 || !Visible(color)) return {0, 0, 0, 0};
  const engine::TextAlignment align = LineAlignment(anchor);
  const int wrapWidth = std::clamp(wrap ? std::max(1, static_cast<int>(std::floor(box.w))) : 0, 0, kMaxWrapWidth);
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  const Layout* layout = LayoutOf(text, pixelSize, wrapWidth, align, face);
  if (!layout) return {0, 0, 0, 0};
  TTF_Font* font = Font(pixelSize, face);
  const float w = static_cast<float>(layout->width), h = static_cast<float>(layout->height);
  const SDL_FPoint at = PlaceBlock(box, anchor, w, h);
  Use(0);
  const float scale = 1.0f / static_cast<float>(atlasSize_);
  for (const Placed& p : layout->glyphs) {
    const Glyph* g = GlyphOf(font, face, pixelSize, p.codepoint);
    if (!g || !g->placed) continue;
    const float x = at.x + static_cast<float>(p.x + g->left), y = at.y + static_cast<float>(p.y + g->top);
    Quad(x, y, x + static_cast<float>(g->w), y + static_cast<float>(g->h), static_cast<float>(g->x) * scale,
         static_cast<float>(g->y) * scale, static_cast<float>(g->x + g->w) * scale,
         static_cast<float>(g->y + g->h) * scale, color, color);
  }
  return {at.x, at.y, w, h};
}

// --- The drawing side: OpenGL only, from the batch alone.

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 pixel;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 frame;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = uv;
  vColor = color;
  gl_Position = vec4(pixel.x / frame.x * 2.0 - 1.0, 1.0 - pixel.y / frame.y * 2.0, 0.0, 1.0);
}
)";

// Colours and pictures are premultiplied; the atlas's one channel is read as white coverage.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D picture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(picture, vUv); }
)";

void TextureParameters(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

bool GlInterfaceDrawer::Init(std::string& error) {
  program_ = LinkGlProgram(kVertex, kFragment, error);
  if (!program_) {
    error = "the interface's " + error.substr(2);
    return false;
  }
  glGenVertexArrays(1, &array_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const GLsizei stride = sizeof(InterfaceBatch::Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(InterfaceBatch::Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(InterfaceBatch::Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(InterfaceBatch::Vertex, r)));
  glBindVertexArray(0);
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // Glyphs are drawn pixel for pixel; the one channel stands for all four, premultiplied white.
  TextureParameters(GL_NEAREST);
  const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (glGetError() != GL_NO_ERROR) {
    error = "the driver refused the interface's buffers";
    return false;
  }
  return true;
}

GlInterfaceDrawer::~GlInterfaceDrawer() {
  for (auto& [id, texture] : pictures_) glDeleteTextures(1, &texture.name);
  if (atlas_) glDeleteTextures(1, &atlas_);
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (array_) glDeleteVertexArrays(1, &array_);
  if (program_) glDeleteProgram(program_);
}

void GlInterfaceDrawer::Draw(const InterfaceBatch& batch, int width, int height) {
  drawCalls_ = 0;
  if (!program_ || width <= 0 || height <= 0) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (batch.atlasSize > 0 && (batch.atlasCleared || batch.atlasSize != atlasSize_)) {
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, batch.atlasSize, batch.atlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    atlasSize_ = batch.atlasSize;
  }
  if (!batch.glyphs.empty()) {
    glBindTexture(GL_TEXTURE_2D, atlas_);
    for (const InterfaceBatch::GlyphUpload& g : batch.glyphs) {
      if (g.x < 0 || g.y < 0 || g.x + g.width > atlasSize_ || g.y + g.height > atlasSize_) continue;
      if (g.coverage.size() != static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height)) continue;
      glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE, g.coverage.data());
    }
  }
  for (std::uint64_t id : batch.released) {
    if (auto it = pictures_.find(id); it != pictures_.end()) {
      glDeleteTextures(1, &it->second.name);
      pictures_.erase(it);
    }
  }
  for (const InterfaceBatch::PictureUpload& p : batch.pictures) {
    if (p.rgba.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4) continue;
    Texture& texture = pictures_[p.id];
    if (!texture.name) {
      glGenTextures(1, &texture.name);
      glBindTexture(GL_TEXTURE_2D, texture.name);
      TextureParameters(GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, texture.name);
    if (texture.width != p.width || texture.height != p.height) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
      texture.width = p.width;
      texture.height = p.height;
    } else {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    }
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (batch.vertices.empty() || batch.runs.empty()) return;

  glBindVertexArray(array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  if (!hasVertices_ || uploaded_ != batch.serial) {
    const std::size_t bytes = batch.vertices.size() * sizeof(InterfaceBatch::Vertex);
    // A fresh store each time: the driver need not wait for the last frame's draws.
    if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.vertices.data());
    uploaded_ = batch.serial;
    hasVertices_ = true;
  }
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_FRAMEBUFFER_SRGB);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(glGetUniformLocation(program_, "frame"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(glGetUniformLocation(program_, "picture"), 0);
  glActiveTexture(GL_TEXTURE0);
  const auto total = static_cast<std::uint32_t>(batch.vertices.size());
  for (const InterfaceBatch::Run& run : batch.runs) {
    if (run.count == 0 || run.first >= total || run.count > total - run.first) continue;
    if (run.picture == 0) {
      glBindTexture(GL_TEXTURE_2D, atlas_);
    } else {
      auto it = pictures_.find(run.picture);
      if (it == pictures_.end()) continue;
      glBindTexture(GL_TEXTURE_2D, it->second.name);
    }
    if (run.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // The scissor counts rows from the bottom.
      glScissor(run.clip.x, height - run.clip.y - run.clip.h, std::max(0, run.clip.w), std::max(0, run.clip.h));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    ++drawCalls_;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}
