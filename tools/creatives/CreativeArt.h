#pragma once
// Draws the publisher's house-ad pictures: each one an advertisement for one of its games, with
// the game's name, a line about it, a call to action and the marks of an ad, on a picture of a
// road in the game's colours. Everything is drawn here from shapes and the DejaVu font, so the
// creatives the local publisher serves are the project's own work.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace creatives {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

struct Game {
  std::string name;      // "Sky Raiders"
  std::string tagline;   // a line about the game
  std::string initials;  // on the icon
  Rgb sky, ground, accent;
};

// A picture being drawn: rows from the top, 8-bit RGB.
class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& rgb() const { return rgb_; }

  void Blend(int x, int y, Rgb c, float alpha);
  void VerticalGradient(Rgb top, Rgb bottom);
  void FillRect(float x, float y, float w, float h, Rgb c, float alpha = 1);
  void FillRoundRect(float x, float y, float w, float h, float radius, Rgb c, float alpha = 1);
  // A quadrilateral with a horizontal top and bottom edge (the road in perspective).
  void FillTrapezoid(float top, float bottom, float topLeft, float topRight, float bottomLeft, float bottomRight, Rgb c,
                     float alpha = 1);
  // Text centred on (cx, baseline at the middle height cy), shrunk until it fits maxWidth.
  // Returns the pixel height used.
  float Text(const std::string& text, float cx, float cy, float pixelHeight, float maxWidth, Rgb c, bool bold);

 private:
  int width_, height_;
  std::vector<std::uint8_t> rgb_;
};

enum class Layout { Landscape, Portrait, Banner, PortraitBanner, ExitCard };

// The whole advertisement for `game` on a canvas of that size. `phase` (0 to 1) moves the road
// and pulses the button, for the frames of the video ad.
Canvas Advert(const Game& game, int width, int height, Layout layout, const std::string& callToAction, float phase = 0);
// The game's icon: its initials on a rounded square in its colours (a transparent corner).
std::vector<std::uint8_t> IconRgba(const Game& game, int size);

// Writes every creative the publisher serves below `folder` (menu pictures, the video ad, the
// exit-page picture, the mini games' banners and icons), or why one could not be written.
engine::Result<void> WriteAll(const std::filesystem::path& folder);

}  // namespace creatives
