#include "app/render/InterfaceView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "app/render/Digest.h"
#include "app/render/InterfacePainter.h"
#include "app/render/TextureCache.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIIcon.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIStyle.h"
#include "engine/ui/UIText.h"

using engine::Color;
using engine::GameObject;
using engine::Rect;

namespace {

constexpr float kTwoPi = 6.2831853f;

Color Multiply(Color a, Color b) { return a * b; }

// The colour lit (k above 1) or shaded (below 1), its opacity kept.
Color Shade(Color c, float k) {
  return Color(std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f), c.a);
}

// A picture of one pixel is a colour (a swatch): it is shaped as a plain colour would be.
bool Swatch(const engine::UIImage& image) {
  const auto& sprite = image.sprite();
  return sprite && sprite->texture() && sprite->texture()->width == 1 && sprite->texture()->height == 1;
}

bool PlainShape(const engine::UIImage& image) {
  return (!(image.sprite() && image.sprite()->texture()) || Swatch(image)) &&
         (image.type != engine::UIImage::Type::Filled || image.fillAmount() >= 1.0f);
}

const engine::Selectable* ActiveControl(const GameObject& object) {
  for (const auto* s : object.GetComponents<engine::Selectable>()) {
    if (s->isActiveAndEnabled()) return s;
  }
  return nullptr;
}

// The clip of the masks at and above the object, in pixels; nullopt when none clips.
std::optional<SDL_Rect> MaskClip(const GameObject& object, float scale, float screenHeight, bool& empty) {
  // Two different answers: without a mask the result is nullopt and nothing is clipped, while
  // masks that leave no common area return a rectangle and set empty, so the caller skips the
  // object.
  empty = false;
  std::optional<Rect> clip;
  for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    const auto* mask = g.GetComponent<engine::RectMask2D>();
    if (!mask || !mask->isActiveAndEnabled()) continue;
    Rect r = engine::RectTransform::FrameOf(g).CanvasRect();
    if (!clip) {
      clip = r;
    } else {
      // Keeps the overlap of all masks so far: 0 to 100 and 60 to 200 leave 60 to 100. Masks that
      // do not meet give size 0 instead of a negative one, and further masks cannot make it grow
      // again.
      float x0 = std::max(clip->xMin(), r.xMin()), y0 = std::max(clip->yMin(), r.yMin());
      float x1 = std::min(clip->xMax(), r.xMax()), y1 = std::min(clip->yMax(), r.yMax());
      clip = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
  }
  if (!clip) return std::nullopt;
  int x0 = static_cast<int>(std::floor(clip->xMin() * scale));
  int x1 = static_cast<int>(std::ceil(clip->xMax() * scale));
  // Flips y: at scale 2 on a 720 pixel screen, a top edge at 300 becomes row 120. Rounding outward
  // on all sides keeps pixels that are only partly covered.
  int top = static_cast<int>(std::floor(screenHeight - clip->yMax() * scale));
  int bottom = static_cast<int>(std::ceil(screenHeight - clip->yMin() * scale));
  SDL_Rect r{x0, top, x1 - x0, bottom - top};
  // The unrounded size is tested as well, because rounding outward can turn a zero width at 10.5
  // into one pixel, from 10 to 11.
  empty = r.w <= 0 || r.h <= 0 || clip->width <= 0 || clip->height <= 0;
  return r;
}

// The part of a sprite's texture it shows, in SDL's texture pixels (top row first).
SDL_Rect SpriteSource(const engine::Sprite& sprite) {
  const auto& tex = sprite.texture();
  Rect r = sprite.rect();
  // A rectangle without a size stands for the whole texture.
  if (r.width <= 0 || r.height <= 0) r = Rect(0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height));
  // Sprite rectangles count from the bottom: in a texture 256 high, y 0 with height 64 starts at
  // row 192.
  return {static_cast<int>(r.x), static_cast<int>(static_cast<float>(tex->height) - r.y - r.height),
          static_cast<int>(r.width), static_cast<int>(r.height)};
}

// Shrinks the rectangle to the picture's aspect, centred (preserveAspect).
SDL_FRect FitAspect(const SDL_FRect& rect, float aspect) {
  if (aspect <= 0 || rect.w <= 0 || rect.h <= 0) return rect;
  // A box of 200 by 100 with aspect 1 is too wide, so the picture becomes 100 wide and moves 50 to
  // the right.
  if (rect.w / rect.h > aspect) {
    float w = rect.h * aspect;
    return {rect.x + (rect.w - w) / 2, rect.y, w, rect.h};
  }
  float h = rect.w / aspect;
  return {rect.x, rect.y + (rect.h - h) / 2, rect.w, h};
}

// The point where a ray from the rectangle's centre at angle a (screen space, y down) leaves it.
SDL_FPoint EdgePoint(const SDL_FRect& r, float a) {
  float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  float dx = std::cos(a), dy = std::sin(a);
  // tx and ty are the distances along the ray to the vertical and horizontal sides, and the
  // shorter one is hit first. A ray parallel to a side gets 1e9, which avoids a division by zero
  // and never wins. In a box of 200 by 100 at 45 degrees, tx is about 141 and ty about 71, so the
  // ray leaves 50 right of and 50 below the centre.
  float tx = std::fabs(dx) > 1e-6f ? (r.w / 2) / std::fabs(dx) : 1e9f;
  float ty = std::fabs(dy) > 1e-6f ? (r.h / 2) / std::fabs(dy) : 1e9f;
  float t = std::min(tx, ty);
  return {cx + dx * t, cy + dy * t};
}

// The fan of a radial fill: the centre, then the edge from the origin side clockwise.
int RadialFan(const SDL_FRect& r, int origin, float amount, SDL_FPoint* out, int capacity) {
  // Screen angles (y down): bottom is +90°, left 180°, top 270°, right 0°.
  static const float kStart[4] = {kTwoPi / 4, kTwoPi / 2, kTwoPi * 3 / 4, 0};
  float start = kStart[std::clamp(origin, 0, 3)];
  // About 64 steps for a full turn: a quarter takes 16 steps and gives 18 points.
  int steps = std::max(2, static_cast<int>(std::ceil(amount * 64)));
  // Leaves room for the centre and for the extra edge point that closes the last step.
  steps = std::min(steps, capacity - 2);
  out[0] = {r.x + r.w / 2, r.y + r.h / 2};
  for (int i = 0; i <= steps; ++i) {
    // With y down, a growing angle turns clockwise on the screen.
    float a = start + amount * kTwoPi * static_cast<float>(i) / static_cast<float>(steps);
    out[i + 1] = EdgePoint(r, a);
  }
  return steps + 2;
}

}  // namespace

SDL_FRect InterfaceView::CanvasFrame::ToPixels(const Rect& r) const {
  // The rectangle's top edge, y plus height, becomes its pixel y: at scale 2 and height 720, y 10
  // with height 40 gives 620 and 80.
  return {r.x * scale, screenHeight - (r.y + r.height) * scale, r.width * scale, r.height * scale};
}

InterfaceView::State InterfaceView::StateOf(const engine::Selectable& control) {
  if (!control.IsInteractable()) return State::Disabled;
  if (control.ShowingPress()) return State::Pressed;
  if (const engine::EventSystem* events = engine::EventSystem::current()) {
    if (events->pressed() == &control && events->hovered() == &control) return State::Pressed;
    if (events->hovered() == &control && !events->pressed()) return State::Hovered;
    if (events->focused() == &control) return State::Focused;
  }
  return State::Normal;
}

Color InterfaceView::StateTint(const engine::Selectable& control) {
  switch (StateOf(control)) {
    case State::Disabled: return {0.78f, 0.78f, 0.78f, 0.5f};
    case State::Pressed: return {0.78f, 0.78f, 0.78f, 1};
    case State::Hovered: return {0.96f, 0.96f, 0.96f, 1};
    default: return Color::white();
  }
}

const engine::ShapeStyle* InterfaceView::StyleOf(const GameObject& object) {
  if (const auto* own = object.GetComponent<engine::UIStyle>(); own && own->isActiveAndEnabled()) return &own->style;
  static const engine::ShapeStyle kControl = engine::ShapeStyle::Control();
  if (!ActiveControl(object)) return nullptr;
  const auto* image = object.GetComponent<engine::UIImage>();
  return image && PlainShape(*image) ? &kControl : nullptr;
}

namespace {

// How far down a press has moved the face the object lies on, in pixels: the nearest control
// above it decides.
float PressOffset(const GameObject& object, float scale) {
  for (const engine::Transform* t = object.transform().parent(); t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    const engine::Selectable* control = ActiveControl(g);
    if (!control) continue;
    if (InterfaceView::StateOf(*control) != InterfaceView::State::Pressed) return 0;
    const engine::ShapeStyle* style = InterfaceView::StyleOf(g);
    return style ? style->depth * scale : 0;
  }
  return 0;
}

}  // namespace

void InterfaceView::Note(const GameObject& object, const char* kind, const SDL_FRect& rect, const std::string& text,
                         Color color) {
  if (record) drawn_.push_back({object.name(), kind, rect, text, color});
}

namespace {

// With the pictures an interface draws: which one, and what its pixels are.
struct InterfaceDigest : Digest {
  using Digest::Add;
  void Add(const std::shared_ptr<engine::Texture>& t) {
    Add(t.get());
    if (t) Add(TextureCache::Fingerprint(*t));
  }
};

}  // namespace

std::uint64_t InterfaceView::Signature(float screenHeight) {
  InterfaceDigest d;
  d.Add(screenHeight);
  const engine::EventSystem* events = engine::EventSystem::current();
  for (engine::Canvas* canvas : engine::Canvas::AllInDrawOrder()) {
    const float scale = canvas->scaleFactor();
    d.Add(canvas);
    d.Add(scale);
    for (GameObject* object : canvas->ElementsInDrawOrder()) {
      d.Add(object);
      bool clippedAway = false;
      if (auto clip = MaskClip(*object, scale, screenHeight, clippedAway)) {
        d.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(clip->x)) << 32 |
              static_cast<std::uint32_t>(clip->y));
        d.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(clip->w)) << 32 |
              static_cast<std::uint32_t>(clip->h));
      }
      d.Add(static_cast<std::uint64_t>(clippedAway));
      const engine::RectTransform::Frame placement = engine::RectTransform::FrameOf(*object);
      const Rect r = placement.CanvasRect();
      d.Add(r.x);
      d.Add(r.y);
      d.Add(r.width);
      d.Add(r.height);
      d.Add(placement.scale.y);
      for (const auto* s : object->GetComponents<engine::Selectable>()) {
        d.Add(static_cast<std::uint64_t>(s->isActiveAndEnabled()));
        d.Add(StateTint(*s));
        d.Add(static_cast<std::uint64_t>(StateOf(*s)));
      }
      if (const auto* style = object->GetComponent<engine::UIStyle>()) {
        const engine::ShapeStyle& st = style->style;
        d.Add(static_cast<std::uint64_t>(style->isActiveAndEnabled()));
        for (float f : {st.cornerRadius, st.depth, st.shadow, st.bevel, st.outlineWidth}) d.Add(f);
        d.Add(st.shadowColor);
        d.Add(st.outlineColor);
      }
      for (const auto& component : object->components()) {
        const auto* graphic = dynamic_cast<const engine::Graphic*>(component.get());
        if (!graphic) continue;
        d.Add(static_cast<std::uint64_t>(graphic->isActiveAndEnabled()));
        if (!graphic->isActiveAndEnabled()) continue;
        d.Add(graphic->EffectiveColor());
        if (const auto* image = dynamic_cast<const engine::UIImage*>(graphic)) {
          const auto& sprite = image->sprite();
          d.Add(sprite.get());
          if (sprite) d.Add(sprite->texture());
          d.Add(image->fillAmount());
          d.Add(static_cast<std::uint64_t>(image->type));
          d.Add(static_cast<std::uint64_t>(image->fillMethod));
          d.Add(static_cast<std::uint64_t>(image->fillOrigin));
          d.Add(static_cast<std::uint64_t>(image->preserveAspect));
        } else if (const auto* raw = dynamic_cast<const engine::RawImage*>(graphic)) {
          d.Add(raw->texture());
          d.Add(raw->uvRect.x);
          d.Add(raw->uvRect.y);
          d.Add(raw->uvRect.width);
          d.Add(raw->uvRect.height);
        } else if (const auto* text = dynamic_cast<const engine::UIText*>(graphic)) {
          d.Add(text->text());
          d.Add(static_cast<std::uint64_t>(text->fontSize));
          d.Add(static_cast<std::uint64_t>(text->alignment));
          d.Add(static_cast<std::uint64_t>(text->wrap));
          d.Add(static_cast<std::uint64_t>(text->face));
        } else if (const auto* icon = dynamic_cast<const engine::UIIcon*>(graphic)) {
          d.Add(static_cast<std::uint64_t>(icon->shape));
        }
      }
      if (const auto* dropdown = object->GetComponent<engine::Dropdown>()) d.Add(dropdown->shownText());
      if (const auto* toggle = object->GetComponent<engine::Toggle>())
        d.Add(static_cast<std::uint64_t>(toggle->isOn()));
      d.Add(engine::CanvasGroup::EffectiveAlpha(*object));
    }
  }
  d.Add(events ? static_cast<const void*>(events->hovered()) : nullptr);
  d.Add(events ? static_cast<const void*>(events->pressed()) : nullptr);
  return d.h;
}

void InterfaceView::Draw(InterfacePainter& painter) {
  drawn_.clear();
  for (engine::Canvas* canvas : engine::Canvas::AllInDrawOrder()) DrawCanvas(painter, *canvas);
  painter.SetClip(std::nullopt);
}

void InterfaceView::DrawCanvas(InterfacePainter& painter, const engine::Canvas& canvas) {
  CanvasFrame frame{canvas.scaleFactor(), static_cast<float>(painter.height())};
  auto elements = canvas.ElementsInDrawOrder();
  // Marks of toggles that are off are not drawn.
  hiddenMarks_.clear();
  for (GameObject* object : elements) {
    for (const auto* toggle : object->GetComponents<engine::Toggle>()) {
      if (!toggle->isOn()) {
        if (const engine::Graphic* mark = toggle->graphic.Get()) hiddenMarks_.push_back(mark);
      }
    }
  }
  for (GameObject* object : elements) DrawElement(painter, *object, frame);
}

void InterfaceView::DrawElement(InterfacePainter& painter, GameObject& object, const CanvasFrame& frame) {
  bool clippedAway = false;
  std::optional<SDL_Rect> clip = MaskClip(object, frame.scale, frame.screenHeight, clippedAway);
  if (clippedAway) return;
  engine::RectTransform::Frame placement = engine::RectTransform::FrameOf(object);
  const SDL_FRect rect = frame.ToPixels(placement.CanvasRect());
  if (rect.w <= 0 || rect.h <= 0) return;
  painter.SetClip(clip);

  const engine::Selectable* control = ActiveControl(object);
  const State state = control ? StateOf(*control) : State::Normal;
  const engine::ShapeStyle* style = StyleOf(object);
  // What lies on a pressed control's face goes down with it; the recorded rectangle stays.
  SDL_FRect shown = rect;
  shown.y += PressOffset(object, frame.scale);
  bool styled = false;  // the style finishes the first plain picture
  bool tinted = false;  // a control's first graphic shows its state
  for (const auto& component : object.components()) {
    const auto* graphic = dynamic_cast<const engine::Graphic*>(component.get());
    if (!graphic || !graphic->isActiveAndEnabled()) continue;
    if (std::find(hiddenMarks_.begin(), hiddenMarks_.end(), graphic) != hiddenMarks_.end()) continue;
    Color color = graphic->EffectiveColor();
    if (control && !tinted) {
      color = Multiply(color, StateTint(*control));
      tinted = true;
    }
    if (color.a <= 0.002f) continue;
    if (const auto* image = dynamic_cast<const engine::UIImage*>(graphic)) {
      if (style && !styled && PlainShape(*image)) {
        DrawStyledShape(painter, *style, shown, frame.scale,
                        Swatch(*image) ? Multiply(color, image->sprite()->texture()->GetPixel(0, 0)) : color, state);
        styled = true;
      } else {
        DrawImage(painter, *image, shown, color);
      }
      Note(object, "image", rect, "", color);
    } else if (const auto* raw = dynamic_cast<const engine::RawImage*>(graphic)) {
      DrawRawImage(painter, *raw, shown, color);
      Note(object, "raw", rect, "", color);
    } else if (const auto* icon = dynamic_cast<const engine::UIIcon*>(graphic)) {
      DrawIcon(painter, *icon, shown, color);
      Note(object, "icon", rect, "", color);
    } else if (const auto* text = dynamic_cast<const engine::UIText*>(graphic)) {
      if (const auto* own = object.GetComponent<engine::UIStyle>();
          own && own->isActiveAndEnabled() && own->style.shadow > 0) {
        // Letters casting a shadow: the same text, dark, down and to the right.
        const float off = std::max(1.0f, std::round(own->style.shadow * frame.scale * 0.5f));
        Color dark = own->style.shadowColor;
        dark.a *= color.a;
        DrawText(painter, *text, {shown.x + off, shown.y + off, shown.w, shown.h}, frame.scale * placement.scale.y,
                 dark);
      }
      DrawText(painter, *text, shown, frame.scale * placement.scale.y, color);
      Note(object, "text", rect, text->text(), color);
    }
  }

  // Controls that bring no pictures of their own still show their state.
  if (const auto* dropdown = object.GetComponent<engine::Dropdown>();
      dropdown && dropdown->isActiveAndEnabled() && object.transform().childCount() == 0) {
    float alpha = engine::CanvasGroup::EffectiveAlpha(object);
    Color ink = Color(0.1f, 0.1f, 0.1f, alpha);
    int px = std::max(8, static_cast<int>(rect.h * 0.5f));
    SDL_FRect box{rect.x + rect.h * 0.3f, rect.y, rect.w - rect.h * 1.3f, rect.h};
    painter.Text(dropdown->shownText(), px, box, engine::TextAnchor::MiddleLeft, false, ink);
    float s = rect.h * 0.18f, cx = rect.x + rect.w - rect.h * 0.5f, cy = rect.y + rect.h * 0.5f;
    painter.FillTriangle({cx - s, cy - s * 0.5f}, {cx + s, cy - s * 0.5f}, {cx, cy + s * 0.6f}, ink);
    Note(object, "caption", rect, dropdown->shownText(), ink);
  }
  if (const auto* toggle = object.GetComponent<engine::Toggle>();
      toggle && toggle->isActiveAndEnabled() && !toggle->graphic.Get()) {
    DrawToggleMark(painter, *toggle, rect, frame.scale);
    Note(object, "toggle", rect, toggle->isOn() ? "on" : "off", Color::white());
  }
}

void InterfaceView::DrawStyledShape(InterfacePainter& painter, const engine::ShapeStyle& style, const SDL_FRect& rect,
                                    float scale, Color color, State state) {
  const float radius = style.cornerRadius * scale;
  // A disabled control lies flat: no thickness, no shadow.
  const bool flat = state == State::Disabled;
  const float depth = flat ? 0 : std::round(style.depth * scale);
  const bool pressed = state == State::Pressed;
  // See-through faces (a page fading in) let less of the shadow through, so it fades with them.
  const float cover = color.a * color.a;
  if (!flat && style.shadow > 0 && style.shadowColor.a > 0) {
    const float reach = style.shadow * scale * (pressed ? 0.4f : 1.0f);
    Color shade = style.shadowColor;
    shade.a *= cover / 3;
    // Three widening layers make a soft edge.
    for (int i = 1; i <= 3; ++i) {
      const float spread = reach * static_cast<float>(i) / 3;
      SDL_FRect s{rect.x - spread / 2, rect.y + depth + reach * 0.6f - spread / 2, rect.w + spread, rect.h + spread};
      painter.FillRoundedRect(s, radius + spread / 2, shade, shade);
    }
  }
  SDL_FRect face = rect;
  if (depth > 0) {
    // The base shows below the face as its thickness; a press brings the face down onto it.
    Color base = Shade(color, 0.55f);
    base.a = cover;
    painter.FillRoundedRect(
        {rect.x, rect.y + rect.h - std::max(radius, depth), rect.w, std::max(radius, depth) + depth}, radius, base,
        base);
    if (pressed) face.y += depth;
  }
  const Color top = Shade(color, 1 + style.bevel), bottom = Shade(color, 1 - style.bevel);
  painter.FillRoundedRect(face, radius, top, bottom);
  const float rim = style.outlineWidth * scale;
  if (rim > 0.5f && style.outlineColor.a > 0 && color.a >= 0.99f && face.h > 2 * rim && face.w > 2 * rim) {
    // A light rim: the edge lit over the face, the inside painted again within it.
    painter.FillRoundedRect(face, radius, style.outlineColor, style.outlineColor);
    const float t0 = rim / face.h, t1 = 1 - t0;
    painter.FillRoundedRect({face.x + rim, face.y + rim, face.w - 2 * rim, face.h - 2 * rim},
                            std::max(0.0f, radius - rim), Color::Lerp(top, bottom, t0), Color::Lerp(top, bottom, t1));
  }
}

void InterfaceView::DrawImage(InterfacePainter& painter, const engine::UIImage& image, const SDL_FRect& rectIn,
                              Color color) {
  const auto& sprite = image.sprite();
  const std::shared_ptr<engine::Texture> texture =
      sprite && sprite->texture() && painter.CanDraw(sprite->texture()) ? sprite->texture() : nullptr;
  SDL_Rect src{0, 0, 0, 0};
  if (texture) src = SpriteSource(*sprite);
  SDL_FRect rect = rectIn;
  if (image.preserveAspect && texture && src.h > 0) {
    rect = FitAspect(rect, static_cast<float>(src.w) / static_cast<float>(src.h));
  }
  const float amount = image.fillAmount();
  if (image.type != engine::UIImage::Type::Filled || amount >= 1.0f) {
    if (texture) {
      painter.DrawPicture(texture, &src, rect, color);
    } else {
      painter.FillRect(rect, color);
    }
    return;
  }
  if (amount <= 0.0f) return;
  if (image.fillMethod == engine::UIImage::FillMethod::Radial360) {
    SDL_FPoint points[80];
    int n = RadialFan(rect, image.fillOrigin, amount, points, 80);
    if (!texture) {
      painter.FillPolygon(points, n, color);
      return;
    }
    const int tw = texture->width, th = texture->height;
    SDL_FPoint uvs[80];
    for (int i = 0; i < n; ++i) {
      float u = (points[i].x - rect.x) / rect.w, v = (points[i].y - rect.y) / rect.h;
      uvs[i] = {(static_cast<float>(src.x) + u * static_cast<float>(src.w)) / static_cast<float>(tw),
                (static_cast<float>(src.y) + v * static_cast<float>(src.h)) / static_cast<float>(th)};
    }
    painter.DrawPicturePolygon(texture, points, uvs, n, color);
    return;
  }
  // Straight fills cut the picture and its rectangle alike.
  SDL_FRect part = rect;
  SDL_Rect srcPart = src;
  const bool horizontal = image.fillMethod == engine::UIImage::FillMethod::Horizontal;
  const bool fromFar = image.fillOrigin == 1;  // right for horizontal, top for vertical
  if (horizontal) {
    part.w = rect.w * amount;
    if (fromFar) part.x = rect.x + rect.w - part.w;
    srcPart.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.w) * amount)));
    if (fromFar) srcPart.x = src.x + src.w - srcPart.w;
  } else {
    part.h = rect.h * amount;
    if (!fromFar) part.y = rect.y + rect.h - part.h;  // from the bottom up
    srcPart.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.h) * amount)));
    if (!fromFar) srcPart.y = src.y + src.h - srcPart.h;
  }
  if (texture) {
    painter.DrawPicture(texture, &srcPart, part, color);
  } else {
    painter.FillRect(part, color);
  }
}

void InterfaceView::DrawRawImage(InterfacePainter& painter, const engine::RawImage& image, const SDL_FRect& rect,
                                 Color color) {
  if (!image.texture() || !painter.CanDraw(image.texture())) {
    // No picture yet (a download in progress): the image shows as its colour, as a blank
    // texture would.
    painter.FillRect(rect, color);
    return;
  }
  const float w = static_cast<float>(image.texture()->width), h = static_cast<float>(image.texture()->height);
  Rect uv = image.uvRect;
  float u0 = std::clamp(uv.x, 0.0f, 1.0f), u1 = std::clamp(uv.x + uv.width, 0.0f, 1.0f);
  float v0 = std::clamp(uv.y, 0.0f, 1.0f), v1 = std::clamp(uv.y + uv.height, 0.0f, 1.0f);
  if (u1 <= u0 || v1 <= v0) return;
  SDL_Rect src{static_cast<int>(u0 * w), static_cast<int>((1 - v1) * h), std::max(1, static_cast<int>((u1 - u0) * w)),
               std::max(1, static_cast<int>((v1 - v0) * h))};
  painter.DrawPicture(image.texture(), &src, rect, color);
}

void InterfaceView::DrawText(InterfacePainter& painter, const engine::UIText& text, const SDL_FRect& rect,
                             float pixelScale, Color color) {
  int px = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * pixelScale));
  painter.Text(text.text(), px, rect, text.alignment, text.wrap, color, text.face);
}

void InterfaceView::DrawToggleMark(InterfacePainter& painter, const engine::Toggle& toggle, const SDL_FRect& rect,
                                   float scale) {
  float alpha = engine::CanvasGroup::EffectiveAlpha(toggle.gameObject());
  float side = std::min(rect.h, 28.0f) * 0.8f;
  SDL_FRect box{rect.x + (rect.h - side) / 2, rect.y + (rect.h - side) / 2, side, side};
  Color tint = StateTint(toggle);
  // A small box in the controls' finish: rounded, raised, sunk while pressed.
  engine::ShapeStyle boxStyle = engine::ShapeStyle::Control();
  boxStyle.cornerRadius = side / 4 / std::max(scale, 0.01f);
  boxStyle.depth = std::min(boxStyle.depth, side / 8 / std::max(scale, 0.01f));
  boxStyle.outlineColor = Color(0.2f, 0.2f, 0.2f, 1);
  const State state = StateOf(toggle);
  DrawStyledShape(painter, boxStyle, box, scale, Color(1, 1, 1, alpha) * tint, state);
  if (state == State::Pressed) box.y += std::round(boxStyle.depth * scale);
  if (!toggle.isOn()) return;
  // A tick: two strokes as thin quads.
  const float t = std::max(1.5f, side / 8);
  auto stroke = [&](SDL_FPoint a, SDL_FPoint b) {
    float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return;
    float nx = -dy / len * t / 2, ny = dx / len * t / 2;
    SDL_FPoint quad[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    painter.FillPolygon(quad, 4, Color(0.1f, 0.55f, 0.2f, alpha));
  };
  stroke({box.x + side * 0.2f, box.y + side * 0.55f}, {box.x + side * 0.42f, box.y + side * 0.78f});
  stroke({box.x + side * 0.42f, box.y + side * 0.78f}, {box.x + side * 0.82f, box.y + side * 0.25f});
}

void InterfaceView::DrawIcon(InterfacePainter& painter, const engine::UIIcon& icon, const SDL_FRect& rectIn,
                             Color color) {
  const SDL_FRect box = FitAspect(rectIn, 1);
  const float side = box.w;
  if (side < 2) return;
  // Shapes in the unit square (u right, v down), drawn with convex pieces.
  auto at = [&](float u, float v) { return SDL_FPoint{box.x + u * side, box.y + v * side}; };
  auto poly = [&](std::initializer_list<SDL_FPoint> unit, Color c) {
    SDL_FPoint p[12];
    int n = 0;
    for (const SDL_FPoint& q : unit) {
      if (n < 12) p[n++] = at(q.x, q.y);
    }
    painter.FillPolygon(p, n, c);
  };
  auto box01 = [&](float u0, float v0, float u1, float v1, float radius, Color c) {
    painter.FillRoundedRect({box.x + u0 * side, box.y + v0 * side, (u1 - u0) * side, (v1 - v0) * side}, radius * side,
                            c, c);
  };
  auto circle = [&](float u, float v, float r, Color c) { painter.FillCircle(at(u, v), r * side, c); };
  auto stroke = [&](float u0, float v0, float u1, float v1, float width, Color c) {
    const SDL_FPoint a = at(u0, v0), b = at(u1, v1);
    const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return;
    const float nx = -dy / len * width * side / 2, ny = dx / len * width * side / 2;
    SDL_FPoint quad[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    painter.FillPolygon(quad, 4, c);
  };
  // An arc of a circle as short strokes, from angle a0 to a1 (radians, screen space).
  auto arc = [&](float u, float v, float r, float a0, float a1, float width, Color c) {
    const int steps = std::max(6, static_cast<int>(std::fabs(a1 - a0) / kTwoPi * 36));
    for (int i = 0; i < steps; ++i) {
      const float t0 = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
      const float t1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / static_cast<float>(steps);
      stroke(u + r * std::cos(t0), v + r * std::sin(t0), u + r * std::cos(t1), v + r * std::sin(t1), width, c);
      circle(u + r * std::cos(t1), v + r * std::sin(t1), width / 2, c);  // round joints
    }
  };
  const Color ink = color;
  Color hollow = Color(0, 0, 0, color.a * 0.85f);  // holes cut into a shape (eyes, a coin's rim)
  // Shapes given as lists of pieces by the icon set itself.
  if (const std::vector<engine::IconPiece> pieces = engine::UIIcon::Pieces(icon.shape); !pieces.empty()) {
    for (const engine::IconPiece& piece : pieces) {
      Color c = piece.cut ? hollow : ink;
      c.a *= piece.opacity;
      const engine::Vector2* q = piece.points.data();
      switch (piece.kind) {
        case engine::IconPiece::Kind::Polygon: {
          SDL_FPoint p[8];
          for (int i = 0; i < piece.count; ++i) p[i] = at(q[i].x, q[i].y);
          painter.FillPolygon(p, piece.count, c);
          break;
        }
        case engine::IconPiece::Kind::Circle: circle(q[0].x, q[0].y, piece.radius, c); break;
        case engine::IconPiece::Kind::Box: box01(q[0].x, q[0].y, q[1].x, q[1].y, piece.radius, c); break;
      }
    }
    return;
  }
  switch (icon.shape) {
    case engine::UIIcon::Shape::Pause:
      box01(0.22f, 0.16f, 0.42f, 0.84f, 0.05f, ink);
      box01(0.58f, 0.16f, 0.78f, 0.84f, 0.05f, ink);
      break;
    case engine::UIIcon::Shape::Language: {
      // A globe: its rim, the equator and two parallels, the middle meridian and two curved ones.
      arc(0.5f, 0.5f, 0.38f, 0, kTwoPi, 0.08f, ink);
      stroke(0.12f, 0.5f, 0.88f, 0.5f, 0.06f, ink);
      stroke(0.19f, 0.3f, 0.81f, 0.3f, 0.05f, ink);
      stroke(0.19f, 0.7f, 0.81f, 0.7f, 0.05f, ink);
      stroke(0.5f, 0.12f, 0.5f, 0.88f, 0.06f, ink);
      const float pole = std::atan2(0.38f, 0.3f);  // from a meridian's centre to the poles
      arc(0.8f, 0.5f, 0.484f, kTwoPi / 2 - pole, kTwoPi / 2 + pole, 0.05f, ink);
      arc(0.2f, 0.5f, 0.484f, -pole, pole, 0.05f, ink);
      break;
    }
    case engine::UIIcon::Shape::Exit:
      // A door frame open on the right, and the way out through it.
      stroke(0.2f, 0.15f, 0.2f, 0.85f, 0.09f, ink);
      stroke(0.2f, 0.15f, 0.55f, 0.15f, 0.09f, ink);
      stroke(0.2f, 0.85f, 0.55f, 0.85f, 0.09f, ink);
      stroke(0.38f, 0.5f, 0.72f, 0.5f, 0.1f, ink);
      poly({{0.68f, 0.3f}, {0.9f, 0.5f}, {0.68f, 0.7f}}, ink);
      break;
    case engine::UIIcon::Shape::Vip:
      // A crown: its band and three points.
      box01(0.14f, 0.6f, 0.86f, 0.8f, 0.03f, ink);
      poly({{0.14f, 0.62f}, {0.14f, 0.28f}, {0.4f, 0.62f}}, ink);
      poly({{0.32f, 0.62f}, {0.5f, 0.2f}, {0.68f, 0.62f}}, ink);
      poly({{0.6f, 0.62f}, {0.86f, 0.28f}, {0.86f, 0.62f}}, ink);
      circle(0.14f, 0.26f, 0.05f, ink);
      circle(0.5f, 0.18f, 0.05f, ink);
      circle(0.86f, 0.26f, 0.05f, ink);
      break;
    case engine::UIIcon::Shape::NoAds:
      // A screen struck through inside a ring.
      box01(0.3f, 0.36f, 0.7f, 0.64f, 0.03f, ink);
      arc(0.5f, 0.5f, 0.38f, 0, kTwoPi, 0.09f, ink);
      stroke(0.23f, 0.23f, 0.77f, 0.77f, 0.09f, ink);
      break;
    case engine::UIIcon::Shape::Sound:
      box01(0.12f, 0.38f, 0.3f, 0.62f, 0.02f, ink);
      poly({{0.28f, 0.38f}, {0.52f, 0.18f}, {0.52f, 0.82f}, {0.28f, 0.62f}}, ink);
      arc(0.52f, 0.5f, 0.16f, -kTwoPi / 8, kTwoPi / 8, 0.06f, ink);
      arc(0.52f, 0.5f, 0.3f, -kTwoPi / 7, kTwoPi / 7, 0.06f, ink);
      break;
    case engine::UIIcon::Shape::Back:
      poly({{0.12f, 0.5f}, {0.48f, 0.18f}, {0.48f, 0.82f}}, ink);
      box01(0.44f, 0.4f, 0.86f, 0.6f, 0.02f, ink);
      break;
    case engine::UIIcon::Shape::Next:
      poly({{0.88f, 0.5f}, {0.52f, 0.18f}, {0.52f, 0.82f}}, ink);
      box01(0.14f, 0.4f, 0.56f, 0.6f, 0.02f, ink);
      break;
    case engine::UIIcon::Shape::Retry: {
      // Round again: most of a circle, its arrow-head at the open end.
      const float a1 = kTwoPi * 0.92f;
      arc(0.5f, 0.52f, 0.32f, kTwoPi * 0.12f, a1, 0.1f, ink);
      const float ex = 0.5f + 0.32f * std::cos(a1), ey = 0.52f + 0.32f * std::sin(a1);
      poly({{ex - 0.16f, ey - 0.1f}, {ex + 0.12f, ey - 0.14f}, {ex + 0.02f, ey + 0.14f}}, ink);
      break;
    }
    case engine::UIIcon::Shape::Video:
      box01(0.1f, 0.28f, 0.64f, 0.72f, 0.08f, ink);
      poly({{0.62f, 0.5f}, {0.9f, 0.28f}, {0.9f, 0.72f}}, ink);
      break;
    case engine::UIIcon::Shape::Coins:
      circle(0.5f, 0.5f, 0.4f, ink);
      arc(0.5f, 0.5f, 0.29f, 0, kTwoPi, 0.05f, Color(0, 0, 0, color.a * 0.3f));
      box01(0.45f, 0.3f, 0.55f, 0.7f, 0.02f, Color(0, 0, 0, color.a * 0.3f));
      break;
    case engine::UIIcon::Shape::Bullets:
      // Two cartridges side by side.
      for (float u : {0.3f, 0.64f}) {
        box01(u - 0.12f, 0.42f, u + 0.12f, 0.88f, 0.02f, ink);
        poly({{u - 0.12f, 0.42f}, {u - 0.09f, 0.26f}, {u, 0.12f}, {u + 0.09f, 0.26f}, {u + 0.12f, 0.42f}}, ink);
        box01(u - 0.12f, 0.44f, u + 0.12f, 0.49f, 0, hollow);
      }
      break;
    case engine::UIIcon::Shape::Kills:
      // A skull.
      circle(0.5f, 0.42f, 0.32f, ink);
      box01(0.32f, 0.56f, 0.68f, 0.86f, 0.05f, ink);
      circle(0.37f, 0.44f, 0.09f, hollow);
      circle(0.63f, 0.44f, 0.09f, hollow);
      poly({{0.5f, 0.56f}, {0.45f, 0.66f}, {0.55f, 0.66f}}, hollow);
      box01(0.41f, 0.76f, 0.45f, 0.86f, 0, hollow);
      box01(0.55f, 0.76f, 0.59f, 0.86f, 0, hollow);
      break;
    default: break;
  }
}
