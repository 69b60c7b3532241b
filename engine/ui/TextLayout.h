#pragma once
// How a text sits in its box: the anchor corner or edge, and the alignment of its lines.

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

enum class TextAlignment { Left, Center, Right };

// The body face sets every running text; the display face (bold, condensed) titles, logos and
// the words on buttons.
enum class FontFace { Body, Display };

}  // namespace engine
