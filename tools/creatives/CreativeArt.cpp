/*
 * Paints the house ads in memory and saves them as JPEG and PNG pictures and one MP4 video.
 * WriteAll drives the work: it checks both fonts, has Advert or IconRgba compose each picture on a
 * Canvas, and passes the bytes to stb_image_write or WriteMp4. The shape and text methods all end
 * in Blend, which clips to the canvas and mixes onto what is already there, so the order of the
 * drawing calls decides what lies on top. Coordinates are pixels with y growing downwards, and
 * colours run from 0 to 1 until Blend stores them as bytes.
 */
#include "tools/creatives/CreativeArt.h"

#include "tools/creatives/VideoWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace creatives {
namespace {

// The DejaVu fonts the game draws its texts with (Debian's fonts-dejavu-core).
struct Font {
  // info points into these bytes once the font is set up, so they must not change or move after
  // that. LoadFont hands out a reference, which keeps the two together.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
};

// Returns the cached font of that weight, reading it from disk on the first call. A font that was
// not found is returned as well, so callers have to look at ok.
const Font& LoadFont(bool bold) {
  static Font fonts[2];
  Font& f = fonts[bold ? 1 : 0];
  // Bytes without ok mean that an earlier search failed, so a missing font costs one search and
  // not one for each text.
  if (f.ok || !f.data.empty()) return f;
  const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  for (const char* folder :
       {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/", "/usr/share/fonts/dejavu/"}) {
    std::ifstream in(std::string(folder) + name, std::ios::binary);
    if (!in) continue;
    f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that opens but is empty or cannot be set up leaves ok false, and the search goes on;
    // the bytes from the next folder then replace these.
    f.ok =
        !f.data.empty() && stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0)) != 0;
    if (f.ok) break;
  }
  if (f.data.empty()) f.data.push_back(0);  // looked for once
  return f;
}

// t is not limited here: 0 gives a, 1 gives b, and values outside run past them. Blend cuts the
// channels to 0..1 when it stores them.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Darker(Rgb c, float f) { return {c.r * f, c.g * f, c.b * f}; }

const Rgb kWhite{1, 1, 1};
const Rgb kInk{0.08f, 0.08f, 0.1f};

// Adds advances and kerning exactly as Text moves its pen; the two must change together, or
// centred text drifts to one side. Each byte counts as one code point, so a two-byte UTF-8 letter
// would be measured and drawn as two glyphs.
float TextWidth(const Font& f, const std::string& text, float scale) {
  float w = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&f.info, static_cast<unsigned char>(text[i]), &advance, &bearing);
    w += static_cast<float>(advance) * scale;
    if (i + 1 < text.size()) {
      w += static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, static_cast<unsigned char>(text[i]),
                                                            static_cast<unsigned char>(text[i + 1]))) *
           scale;
    }
  }
  return w;
}

std::string Upper(std::string s) {
  // toupper is undefined for negative values other than EOF, hence the step through unsigned char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The bytes start at zero, so an untouched canvas is black. Neither size may be negative.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), rgb_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {}

// The one place that writes pixels. Points outside the canvas are dropped, which lets shapes and
// glyphs run over the edges. White at alpha 0.5 over a black pixel gives 0.5 * 255 = 127.5, stored
// as 128.
void Canvas::Blend(int x, int y, Rgb c, float alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
  alpha = std::min(alpha, 1.0f);
  std::uint8_t* p =
      &rgb_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3];
  const float v[3] = {c.r, c.g, c.b};
  for (int k = 0; k < 3; ++k) {
    const float now = static_cast<float>(p[k]) / 255.0f;
    p[k] = static_cast<std::uint8_t>(std::lround(std::clamp(now + (v[k] - now) * alpha, 0.0f, 1.0f) * 255.0f));
  }
}

void Canvas::VerticalGradient(Rgb top, Rgb bottom) {
  for (int y = 0; y < height_; ++y) {
    // Dividing by height_ - 1 gives the last row exactly the bottom colour. A canvas one row high
    // takes the top colour instead of dividing by zero.
    const Rgb c = Mix(top, bottom, height_ > 1 ? static_cast<float>(y) / static_cast<float>(height_ - 1) : 0);
    for (int x = 0; x < width_; ++x) Blend(x, y, c, 1);
  }
}

void Canvas::FillRect(float x, float y, float w, float h, Rgb c, float alpha) {
  // Each pixel the rectangle touches gets the full alpha, so fractional edges grow outwards: y =
  // 10.4 with h = 2 paints rows 10, 11 and 12.
  for (int py = static_cast<int>(std::floor(y)); py < static_cast<int>(std::ceil(y + h)); ++py) {
    for (int px = static_cast<int>(std::floor(x)); px < static_cast<int>(std::ceil(x + w)); ++px)
      Blend(px, py, c, alpha);
  }
}

void Canvas::FillRoundRect(float x, float y, float w, float h, float radius, Rgb c, float alpha) {
  // A radius above half a side would put the lower bound of the clamps below above the upper one,
  // which std::clamp does not allow.
  radius = std::min({radius, w / 2, h / 2});
  for (int py = static_cast<int>(std::floor(y)); py < static_cast<int>(std::ceil(y + h)); ++py) {
    for (int px = static_cast<int>(std::floor(x)); px < static_cast<int>(std::ceil(x + w)); ++px) {
      // (cx, cy) is the point nearest to the pixel's centre in the rectangle shrunk by radius.
      // Along the sides the distance to it is measured straight across, in the corners from the
      // arc's centre, so one formula serves both.
      const float cx = std::clamp(px + 0.5f, x + radius, x + w - radius);
      const float cy = std::clamp(py + 0.5f, y + radius, y + h - radius);
      const float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy);
      // Coverage fades over one pixel around the outline: with radius 10, a distance of 9.5 is
      // full, 10 is half and 10.5 is nothing.
      Blend(px, py, c, alpha * std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
    }
  }
}

void Canvas::FillTrapezoid(float top, float bottom, float topLeft, float topRight, float bottomLeft, float bottomRight,
                           Rgb c, float alpha) {
  for (int py = static_cast<int>(std::floor(top)); py < static_cast<int>(std::ceil(bottom)); ++py) {
    // The row's centre decides how far down it lies. A shape without height takes its top width
    // rather than dividing by zero.
    const float t = bottom > top ? (py + 0.5f - top) / (bottom - top) : 0;
    const float left = topLeft + (bottomLeft - topLeft) * t;
    const float right = topRight + (bottomRight - topRight) * t;
    for (int px = static_cast<int>(std::floor(left)); px < static_cast<int>(std::ceil(right)); ++px) {
      // The share of the pixel between the slanted sides: with left = 3.3, pixel 3 gets 0.7, and
      // with right = 8.25, pixel 8 gets 0.25. The top and bottom edges are not softened.
      const float cover = std::clamp(std::min(px + 1 - left, right - px), 0.0f, 1.0f);
      Blend(px, py, c, alpha * cover);
    }
  }
}

// Without a font or with an empty text it draws nothing and returns 0. Otherwise it measures the
// text, shrinks it once if needed and sets it glyph by glyph from the left.
float Canvas::Text(const std::string& text, float cx, float cy, float pixelHeight, float maxWidth, Rgb c, bool bold) {
  const Font& f = LoadFont(bold);
  if (!f.ok || text.empty()) return 0;
  float scale = stbtt_ScaleForPixelHeight(&f.info, pixelHeight);
  float width = TextWidth(f, text, scale);
  // Width grows in proportion to height, so one correction is enough: a text 400 wide at height 40
  // with maxWidth 300 is set at height 30.
  if (width > maxWidth && width > 0) {
    pixelHeight *= maxWidth / width;
    scale = stbtt_ScaleForPixelHeight(&f.info, pixelHeight);
    width = TextWidth(f, text, scale);
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
  // Capital letters sit centred on cy.
  const float baseline = cy + static_cast<float>(ascent) * scale * 0.36f;
  float pen = cx - width / 2;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int cp = static_cast<unsigned char>(text[i]);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The glyph is rasterised at the pen's fraction of a pixel and placed at its whole part, which
    // keeps the gaps between letters even. A pen at 20.25 gives shift 0.25 and column 20.
    const float shift = pen - std::floor(pen);
    // The offsets lead from the pen and the baseline to the bitmap's top left corner. A space has
    // no outline: w and h stay 0, and the loops below do nothing.
    unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&f.info, scale, scale, shift, 0, cp, &w, &h, &xoff, &yoff);
    const int ox = static_cast<int>(std::floor(pen)) + xoff;
    const int oy = static_cast<int>(std::lround(baseline)) + yoff;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) Blend(ox + x, oy + y, c, bitmap[y * w + x] / 255.0f);
    }
    stbtt_FreeBitmap(bitmap, nullptr);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&f.info, cp, &advance, &bearing);
    pen += static_cast<float>(advance) * scale;
    if (i + 1 < text.size()) {
      pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, cp, static_cast<unsigned char>(text[i + 1]))) *
             scale;
    }
  }
  return pixelHeight;
}

// Paints from back to front: sky, ground, road, title band, texts, button, badge. Sizes are shares
// of the width, the height or the shorter side, so one drawing serves each format. Phases 0 and 1
// show the same picture, which lets a run of frames loop without a jump.
Canvas Advert(const Game& game, int width, int height, Layout layout, const std::string& callToAction, float phase) {
  Canvas c(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float unit = std::min(w, h);
  const bool tall = layout == Layout::Portrait || layout == Layout::PortraitBanner;
  // Sky above the horizon, the land below it, and the road running into the distance.
  const float horizon = h * (tall ? 0.55f : 0.5f);
  // The gradient spans the whole canvas, but the ground then covers it below the horizon, so the
  // sky does not reach its full colour: at 600 x 372 the factor rises from 0.55 to only about 0.77
  // there.
  c.VerticalGradient(Darker(game.sky, 0.55f), game.sky);
  c.FillRect(0, horizon, w, h - horizon, game.ground);
  c.FillRect(0, horizon, w, std::max(1.0f, h * 0.01f), Darker(game.ground, 0.7f));
  const float mid = w / 2;
  c.FillTrapezoid(horizon, h, mid - w * 0.02f, mid + w * 0.02f, mid - w * 0.42f, mid + w * 0.42f,
                  {0.17f, 0.17f, 0.19f});
  // Starting at -1 lets a new dash emerge at the horizon as phase moves the row along. The power
  // crowds the far dashes: at phase 0, dash 3 runs from 0.5^1.6 = 0.33 to 0.583^1.6 = 0.42 of the
  // way down.
  for (int i = -1; i < 6; ++i) {  // the centre line's dashes, longer as they come nearer
    const float t0 = std::pow(std::clamp((static_cast<float>(i) + phase) / 6, 0.0f, 1.0f), 1.6f);
    const float t1 = std::pow(std::clamp((i + 0.5f + phase) / 6, 0.0f, 1.0f), 1.6f);
    // Skips dashes clamped to nothing, such as dash -1 until phase passes 0.5.
    if (t1 <= t0) continue;
    const float y0 = horizon + (h - horizon) * t0, y1 = horizon + (h - horizon) * t1;
    c.FillTrapezoid(y0, y1, mid - w * (0.002f + 0.01f * t0), mid + w * (0.002f + 0.01f * t0),
                    mid - w * (0.002f + 0.01f * t1), mid + w * (0.002f + 0.01f * t1), {0.95f, 0.85f, 0.3f});
  }
  // A shade under the texts, so they read on any picture.
  const float titleY = h * (tall ? 0.2f : 0.24f);
  // The band has to reach past the tagline. It ends 0.33 units below titleY in tall layouts and
  // 0.25 in the others, where the tagline's middle lies at 0.3 and 0.15.
  c.FillRect(0, titleY - unit * 0.17f, w, unit * (tall ? 0.5f : 0.42f), kInk, 0.45f);

  const std::string name = Upper(game.name);
  const std::size_t space = name.find(' ');
  // The split is at the first space only, so a third word would stay on the second line. A name
  // without a space takes the one-line form in tall layouts too.
  if (tall && space != std::string::npos) {
    c.Text(name.substr(0, space), mid, titleY - unit * 0.02f, unit * 0.19f, w * 0.9f, kWhite, true);
    c.Text(name.substr(space + 1), mid, titleY + unit * 0.17f, unit * 0.19f, w * 0.9f, game.accent, true);
    c.Text(game.tagline, mid, titleY + unit * 0.3f, unit * 0.065f, w * 0.9f, kWhite, false);
  } else {
    c.Text(name, mid, titleY, unit * 0.2f, w * 0.88f, kWhite, true);
    c.Text(game.tagline, mid, titleY + unit * 0.15f, unit * 0.075f, w * 0.85f, game.accent, false);
  }

  // The call to action: a bright button low in the picture.
  const float pulse = 1 + 0.06f * std::sin(phase * 6.2831853f);
  // The second limit matters on wide pictures: at 560 x 240 the button is 252 wide, not 347. The
  // sine is 0 at phase 0, so still pictures show the plain size, while phase 0.25 adds 6%.
  const float buttonW = std::min(w * 0.62f, unit * 1.05f) * pulse, buttonH = unit * (tall ? 0.15f : 0.17f) * pulse;
  const float buttonY = h * (layout == Layout::ExitCard ? 0.6f : 0.74f) - buttonH / 2;
  // The shadow goes first, shifted right and down, so that the button covers all but its rim.
  c.FillRoundRect(mid - buttonW / 2 + unit * 0.012f, buttonY + unit * 0.016f, buttonW, buttonH, buttonH * 0.35f, kInk,
                  0.5f);
  c.FillRoundRect(mid - buttonW / 2, buttonY, buttonW, buttonH, buttonH * 0.35f, game.accent);
  c.Text(callToAction, mid, buttonY + buttonH / 2, buttonH * 0.5f, buttonW * 0.86f, kInk, true);

  // The marks of an ad: an "AD" badge and the publisher's name.
  const float badge = unit * 0.09f;
  c.FillRoundRect(unit * 0.03f, unit * 0.03f, badge * 1.4f, badge, badge * 0.2f, {0.98f, 0.8f, 0.1f});
  c.Text("AD", unit * 0.03f + badge * 0.7f, unit * 0.03f + badge / 2, badge * 0.62f, badge * 1.2f, kInk, true);
  if (layout != Layout::ExitCard) {
    c.Text("Deadlane Games", mid, h - unit * 0.05f, unit * 0.05f, w * 0.6f, {0.9f, 0.9f, 0.9f}, false);
  }
  return c;
}

// Draws an opaque square and cuts the round corners only in the alpha channel, so the colours
// there remain under a zero alpha. The result holds size * size * 4 bytes, rows from the top, with
// colours not multiplied by alpha.
std::vector<std::uint8_t> IconRgba(const Game& game, int size) {
  Canvas face(size, size);
  const float s = static_cast<float>(size);
  face.VerticalGradient(game.sky, Darker(game.sky, 0.6f));
  face.FillTrapezoid(s * 0.55f, s, s * 0.48f, s * 0.52f, s * 0.12f, s * 0.88f, {0.17f, 0.17f, 0.19f});
  face.Text(game.initials, s / 2, s * 0.36f, s * 0.42f, s * 0.86f, game.accent, true);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  const float radius = s * 0.2f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x);
      const float cx = std::clamp(x + 0.5f, radius, s - radius), cy = std::clamp(y + 0.5f, radius, s - radius);
      // The same distance rule as in FillRoundRect. At size 96 the radius is 19.2; pixel (0, 0)
      // lies 26.4 from its arc's centre and gets alpha 0, while the middle lies at distance 0 and
      // gets 255.
      const float inside = std::clamp(radius - std::hypot(x + 0.5f - cx, y + 0.5f - cy) + 0.5f, 0.0f, 1.0f);
      for (int k = 0; k < 3; ++k)
        rgba[i * 4 + static_cast<std::size_t>(k)] = face.rgb()[i * 3 + static_cast<std::size_t>(k)];
      rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(inside * 255));
    }
  }
  return rgba;
}

namespace {

const Game kSkyRaiders{"Sky Raiders",        "Fly low. Shoot first.", "SR",
                       {0.25f, 0.5f, 0.85f}, {0.35f, 0.45f, 0.3f},    {1.0f, 0.62f, 0.15f}};
const Game kNightRunner{"Night Runner",      "Outrun the dark",    "NR",
                        {0.3f, 0.18f, 0.5f}, {0.12f, 0.1f, 0.16f}, {0.4f, 0.9f, 1.0f}};
const Game kGhostKart{"Ghost Kart",          "Race the haunted track", "GK",
                      {0.15f, 0.42f, 0.35f}, {0.2f, 0.28f, 0.18f},     {0.7f, 1.0f, 0.45f}};
const Game kBoneBridge{"Bone Bridge",         "Cross it if you dare", "BB",
                       {0.55f, 0.35f, 0.25f}, {0.4f, 0.33f, 0.25f},   {0.98f, 0.92f, 0.75f}};

// The stb call reports failure as 0 without a reason, so the error can name only the path.
engine::Result<void> WriteJpeg(const std::filesystem::path& path, const Canvas& c) {
  if (stbi_write_jpg(path.string().c_str(), c.width(), c.height(), 3, c.rgb().data(), 85) == 0) {
    return engine::Error("cannot write " + path.string());
  }
  return {};
}

}  // namespace

engine::Result<void> WriteAll(const std::filesystem::path& folder) {
  // Text draws nothing when its font is missing, and the ads would come out without words, so both
  // weights are required before anything is written.
  if (!LoadFont(true).ok || !LoadFont(false).ok) {
    return engine::Error("no DejaVu font found (install fonts-dejavu-core)");
  }
  std::error_code ec;
  // This makes folder itself as well. ec is not looked at: a folder that could not be made shows
  // when the first file in it cannot be opened.
  std::filesystem::create_directories(folder / "minigames", ec);
  // The menu picture promotes Sky Raiders, as the build-time record names it.
  DEADLANE_TRY(WriteJpeg(folder / "menu_ad_L.jpg", Advert(kSkyRaiders, 600, 372, Layout::Landscape, "PLAY FREE")));
  DEADLANE_TRY(WriteJpeg(folder / "menu_ad_P.jpg", Advert(kSkyRaiders, 338, 600, Layout::Portrait, "PLAY FREE")));
  // The video ad promotes Sky Raiders too; the game shows its name under the video as well.
  std::vector<std::vector<std::uint8_t>> frames;
  // 36 frames at 12 a second make three seconds, with one full cycle of the phase in each.
  constexpr int kFps = 12, kFrames = 36;
  for (int f = 0; f < kFrames; ++f) {
    // phase stops at 11/12, because 1 would repeat the picture of phase 0 that comes next. The
    // size has to match the one given to WriteMp4. push_back copies the bytes before the temporary
    // canvas is gone.
    frames.push_back(Advert(kSkyRaiders, 240, 144, Layout::Banner, "PLAY FREE", static_cast<float>(f % 12) / 12).rgb());
  }
  DEADLANE_TRY(WriteMp4(folder / "gif_ad.mp4", 240, 144, kFps, frames));
  // The exit page's "More Games" picture, above the page's own label.
  DEADLANE_TRY(WriteJpeg(folder / "exit_game.jpg", Advert(kGhostKart, 560, 240, Layout::ExitCard, "GET IT FREE")));
  const std::pair<const char*, const Game*> minis[] = {
      {"nightrunner", &kNightRunner}, {"ghostkart", &kGhostKart}, {"bonebridge", &kBoneBridge}};
  for (const auto& [file, game] : minis) {
    // A stem to which the endings are added as strings, since operator/ would begin a new path
    // component. The first game gives nightrunner.jpg, nightrunner_L.jpg and nightrunner_I.png.
    const std::filesystem::path base = folder / "minigames" / file;
    DEADLANE_TRY(WriteJpeg(base.string() + ".jpg", Advert(*game, 300, 480, Layout::PortraitBanner, "INSTALL")));
    DEADLANE_TRY(WriteJpeg(base.string() + "_L.jpg", Advert(*game, 600, 300, Layout::Banner, "INSTALL NOW")));
    const int icon = 96;
    const std::vector<std::uint8_t> rgba = IconRgba(*game, icon);
    // The last argument is the length of a row in bytes, 96 * 4 = 384, as the rows have no
    // padding.
    if (stbi_write_png((base.string() + "_I.png").c_str(), icon, icon, 4, rgba.data(), icon * 4) == 0) {
      return engine::Error("cannot write " + base.string() + "_I.png");
    }
  }
  return {};
}

}  // namespace creatives
