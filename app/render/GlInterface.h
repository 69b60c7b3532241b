#pragma once
// The interface drawn by the GPU. GlInterface lays the interface out with the same code as the
// software renderer (InterfaceView, through the InterfacePainter calls) and turns what it is
// asked to paint into one batch of triangles in the frame's pixels: plain shapes sample a white
// corner of the glyph atlas, texts are quads of glyphs from that atlas (made with SDL_ttf, per
// face and pixel size, placed line by line as SDL_ttf places them), pictures are quads of their
// own textures; clips become scissor rectangles of runs of the batch. It makes no OpenGL call:
// the pixels of glyphs and pictures the GPU does not hold yet travel in the batch.
// GlInterfaceDrawer draws a batch over the frame and reads nothing but the batch, so it may run
// on whichever thread owns the context. Every batch built must be drawn, in order: the uploads
// it carries are sent once.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "app/render/InterfacePainter.h"

class InterfaceView;
typedef struct _TTF_Font TTF_Font;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;

struct InterfaceBatch {
  // A corner: its place in pixels (top-left origin), its texture coordinate and its colour,
  // premultiplied by its opacity.
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };
  // Vertices drawn with one texture and one clip: picture 0 is the glyph atlas.
  struct Run {
    std::uint32_t first = 0, count = 0;
    std::uint64_t picture = 0;
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
  };
  // A picture's pixels as the GPU takes them: RGBA, premultiplied, top row first.
  struct PictureUpload {
    std::uint64_t id = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
  };
  // A glyph's coverage (one byte a pixel) at its place in the atlas.
  struct GlyphUpload {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
  };

  // Batches with the same serial hold the same vertices and runs.
  std::uint64_t serial = 0;
  int width = 0, height = 0;
  std::vector<Vertex> vertices;
  std::vector<Run> runs;
  int atlasSize = 0;
  bool atlasCleared = false;  // the atlas starts again, empty, before these glyphs go in
  std::vector<GlyphUpload> glyphs;
  std::vector<PictureUpload> pictures;
  std::vector<std::uint64_t> released;  // pictures no longer drawn

  // Once drawn, the same batch may be drawn again without its uploads.
  void DropUploads();
};

class GlInterface : public InterfacePainter {
 public:
  GlInterface();
  ~GlInterface() override;
  GlInterface(const GlInterface&) = delete;
  GlInterface& operator=(const GlInterface&) = delete;

  // The interface as the view lays it out on a frame of width × height pixels.
  InterfaceBatch Build(InterfaceView& view, int width, int height);
  // What `draw` paints on such a frame (it may be asked twice, when the glyph atlas starts over).
  InterfaceBatch Build(const std::function<void(InterfacePainter&)>& draw, int width, int height);

  int width() const override { return width_; }
  int height() const override { return height_; }
  void FillRect(const SDL_FRect& rect, engine::Color color) override;
  void FillPolygon(const SDL_FPoint* points, int count, engine::Color color) override;
  void FillGradient(const SDL_FRect& rect, engine::Color top, engine::Color bottom) override;
  void FillRoundedRect(const SDL_FRect& rect, float radius, engine::Color top, engine::Color bottom) override;
  bool CanDraw(const std::shared_ptr<engine::Texture>& picture) override;
  void DrawPicture(const std::shared_ptr<engine::Texture>& picture, const SDL_Rect* src, const SDL_FRect& dst,
                   engine::Color tint) override;
  void DrawPicturePolygon(const std::shared_ptr<engine::Texture>& picture, const SDL_FPoint* points,
                          const SDL_FPoint* uvs, int count, engine::Color tint) override;
  SDL_FRect Text(const std::string& text, int pixelSize, const SDL_FRect& box, engine::TextAnchor anchor, bool wrap,
                 engine::Color color, engine::FontFace face = engine::FontFace::Body) override;
  void SetClip(const std::optional<SDL_Rect>& clip) override;

  // What is kept between frames, for tests.
  int atlasSize() const { return atlasSize_; }
  std::size_t glyphCount() const { return glyphs_.size(); }
  std::size_t pictureCount() const { return pictures_.size(); }
  std::size_t layoutCount() const { return layouts_.size(); }

  // The largest atlas side; a frame needing more draws the glyphs that fit.
  static constexpr int kMaxAtlas = 4096;

 private:
  // A glyph's coverage in the atlas, and where it sits from its pen position on a line's top.
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;
    int left = 0, top = 0;
    bool placed = false;  // false: nothing to draw (a space) or no room
  };
  struct Placed {
    std::uint32_t codepoint;
    int x, y;  // the pen on the line's top, in the block
  };
  struct Layout {
    int width = 0, height = 0;
    std::vector<Placed> glyphs;
    std::uint64_t lastUsed = 0;
  };
  struct Picture {
    std::uint64_t id = 0;
    std::weak_ptr<engine::Texture> picture;
    std::uint64_t fingerprint = 0;
    std::uint64_t lastUsed = 0;
  };
  using LayoutKey = std::tuple<std::string, int, int, int, int>;

  TTF_Font* Font(int pixelSize, engine::FontFace face);
  // The same face for shaping lines as SDL_ttf shapes them.
  hb_font_t* Shaper(int pixelSize, engine::FontFace face);
  const Layout* LayoutOf(const std::string& text, int pixelSize, int wrapWidth, engine::TextAlignment align,
                         engine::FontFace face);
  const Glyph* GlyphOf(TTF_Font* font, engine::FontFace face, int pixelSize, std::uint32_t codepoint);
  bool Reserve(int w, int h, int& x, int& y);
  void ResetAtlas(int size);
  std::uint64_t PictureId(const std::shared_ptr<engine::Texture>& picture);

  void Use(std::uint64_t picture);
  void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, engine::Color top,
            engine::Color bottom);
  void Vertex(float x, float y, float u, float v, engine::Color c);
  bool Visible(engine::Color c) const;
  void BuildOnce(const std::function<void(InterfacePainter&)>& draw);

  InterfaceBatch batch_;
  int width_ = 0, height_ = 0;
  std::optional<SDL_Rect> clip_;
  bool clipEmpty_ = false;
  float whiteU_ = 0, whiteV_ = 0;

  bool ttfReady_ = false;
  std::string bodyPath_, displayPath_;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  struct ShaperFont {
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
  };
  FT_Library freetype_ = nullptr;
  std::map<std::pair<int, int>, ShaperFont> shapers_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::map<LayoutKey, Layout> layouts_;
  int atlasSize_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool atlasFull_ = false;
  bool atlasCleared_ = false;
  std::unordered_map<const engine::Texture*, Picture> pictures_;
  std::uint64_t nextPicture_ = 1;
  std::uint64_t frame_ = 0;
  std::uint64_t serial_ = 0;
  std::size_t lastVertices_ = 0;  // the last batch's size, room made for as much again
};

class GlInterfaceDrawer {
 public:
  GlInterfaceDrawer() = default;
  // With the context that made it current.
  ~GlInterfaceDrawer();
  GlInterfaceDrawer(const GlInterfaceDrawer&) = delete;
  GlInterfaceDrawer& operator=(const GlInterfaceDrawer&) = delete;

  // Needs a current OpenGL 3.3 core context; false with the reason when it cannot draw.
  bool Init(std::string& error);
  // Lays the batch over what the bound framebuffer of width × height holds, blended as the
  // software renderer blends (premultiplied colour in the frame's sRGB values).
  void Draw(const InterfaceBatch& batch, int width, int height);

  int drawCalls() const { return drawCalls_; }
  std::size_t textures() const { return pictures_.size(); }

 private:
  unsigned program_ = 0, array_ = 0, buffer_ = 0, atlas_ = 0;
  int atlasSize_ = 0;
  std::size_t capacity_ = 0;
  std::uint64_t uploaded_ = 0;  // the serial whose vertices the buffer holds
  bool hasVertices_ = false;
  struct Texture {
    unsigned name = 0;
    int width = 0, height = 0;
  };
  std::unordered_map<std::uint64_t, Texture> pictures_;
  int drawCalls_ = 0;
};
