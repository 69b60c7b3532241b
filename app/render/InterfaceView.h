#pragma once
// Draws the interface model: every sorting canvas bottom-most first, and within each its
// elements in hierarchy order. Images (colour, sprite pixels, fill), raw images, texts, the
// states of buttons, toggles and drop-downs, group opacity and masks all come from the
// engine's components; this class only turns them into pixels.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/ui/Rect.h"

namespace engine {
class Canvas;
class GameObject;
class Graphic;
class Selectable;
class Toggle;
class UIIcon;
class UIImage;
class RawImage;
class UIText;
struct ShapeStyle;
}  // namespace engine

class InterfacePainter;

class InterfaceView {
 public:
  // What was drawn, for tests and the smoke test's record of a frame.
  struct Drawn {
    std::string object;  // the element's object name
    std::string kind;    // "image", "raw", "text", "caption", "toggle", "icon"
    SDL_FRect rect;      // in pixels, top-left origin
    std::string text;
    engine::Color color;
  };

  void Draw(InterfacePainter& painter);

  // A digest of everything Draw would paint on a frame of this height: the elements, their
  // places, clips, colours, states, texts and pictures (sampled as the texture cache samples
  // them). Equal digests mean equal pictures, so an unchanged frame need not be painted again.
  static std::uint64_t Signature(float screenHeight);

  // Keeps a list of the drawn elements of the last frame (off by default: it costs).
  bool record = false;
  const std::vector<Drawn>& drawn() const { return drawn_; }

  // What a control shows: pressed while the pointer holds it down over it or just after a key
  // or pad pressed it, hovered under a pointer, focused while the keys or a pad work it.
  enum class State { Normal, Hovered, Focused, Pressed, Disabled };
  static State StateOf(const engine::Selectable& control);
  // The state tint of a control's own graphic: disabled, pressed, hovered or normal.
  static engine::Color StateTint(const engine::Selectable& control);
  // The finish of the element's plain-colour picture: its own style, a control's, or none.
  static const engine::ShapeStyle* StyleOf(const engine::GameObject& object);

 private:
  struct CanvasFrame {
    float scale = 1;
    float screenHeight = 0;
    SDL_FRect ToPixels(const engine::Rect& canvasRect) const;
  };

  void DrawCanvas(InterfacePainter& painter, const engine::Canvas& canvas);
  void DrawElement(InterfacePainter& painter, engine::GameObject& object, const CanvasFrame& frame);
  void DrawImage(InterfacePainter& painter, const engine::UIImage& image, const SDL_FRect& rect, engine::Color color);
  void DrawStyledShape(InterfacePainter& painter, const engine::ShapeStyle& style, const SDL_FRect& rect, float scale,
                       engine::Color color, State state);
  void DrawRawImage(InterfacePainter& painter, const engine::RawImage& image, const SDL_FRect& rect,
                    engine::Color color);
  void DrawText(InterfacePainter& painter, const engine::UIText& text, const SDL_FRect& rect, float pixelScale,
                engine::Color color);
  void DrawIcon(InterfacePainter& painter, const engine::UIIcon& icon, const SDL_FRect& rect, engine::Color color);
  void DrawToggleMark(InterfacePainter& painter, const engine::Toggle& toggle, const SDL_FRect& rect, float scale);
  void Note(const engine::GameObject& object, const char* kind, const SDL_FRect& rect, const std::string& text,
            engine::Color color);

  std::vector<const engine::Graphic*> hiddenMarks_;
  std::vector<Drawn> drawn_;
};
