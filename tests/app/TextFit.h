#pragma once
// Whether the texts of a frame fit, as the renderer draws it: the frame report's rectangles and
// draw order with each text's extent measured in the game's font. A text fails that overflows
// its box, is cut by the screen's edge or a mask, comes within a margin of the edge of the
// button or panel it sits on, is cut by something drawn over part of it, runs under an icon
// of the control it is on, or is too small.

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/render/FrameRenderer.h"
#include "app/render/SurfaceTarget.h"
#include "app/render/TextCache.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIIcon.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace screentest {

using engine::Canvas;
using engine::GameObject;
using engine::Graphic;
using engine::RawImage;
using engine::Rect;
using engine::RectMask2D;
using engine::RectTransform;
using engine::SceneManager;
using engine::TextAlignment;
using engine::Transform;
using engine::UIImage;
using engine::UIText;

// A rectangle in pixels, top-left origin.
struct Box {
  float x0, y0, x1, y1;
  static Box Of(const SDL_FRect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }
  bool Contains(const Box& b, float mx = 0, float my = 0) const {
    return b.x0 >= x0 + mx - 0.5f && b.x1 <= x1 - mx + 0.5f && b.y0 >= y0 + my - 0.5f && b.y1 <= y1 - my + 0.5f;
  }
  bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  bool Overlaps(const Box& b) const {
    return b.x0 < x1 - 0.5f && b.x1 > x0 + 0.5f && b.y0 < y1 - 0.5f && b.y1 > y0 + 0.5f;
  }
  Box Intersect(const Box& b) const {
    return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
  }
};
inline std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
}

// The clip of the masks at and above the object, in pixels (the whole screen when none).
inline Box MaskBox(const GameObject& object, float scale, float screenWidth, float screenHeight) {
  Box clip{0, 0, screenWidth, screenHeight};
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const auto* mask = t->gameObject().GetComponent<RectMask2D>();
    if (!mask || !mask->isActiveAndEnabled()) continue;
    const Rect r = RectTransform::FrameOf(t->gameObject()).CanvasRect();
    clip = clip.Intersect(
        {r.xMin() * scale, screenHeight - r.yMax() * scale, r.xMax() * scale, screenHeight - r.yMin() * scale});
  }
  return clip;
}

// Where the renderer sets a text in its box: its block from the font, placed by the anchor. A
// wrapped text's block is as wide as its box, so its width is that of its longest line (the
// whole text when it needs no wrapping, else the box's, or a longer word's).
inline std::optional<Box> InkOf(TextCache& fonts, const UIText& text, const SDL_FRect& rect, int px) {
  const int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
  const TextAlignment align = column == 0   ? TextAlignment::Left
                              : column == 1 ? TextAlignment::Center
                                            : TextAlignment::Right;
  const auto* line = fonts.Get(text.text(), px, 0, align, text.face);
  if (!line) return std::nullopt;
  float w = static_cast<float>(line->width), h = static_cast<float>(line->height);
  if (text.wrap && w > rect.w) {
    const auto* block = fonts.Get(text.text(), px, std::max(1, static_cast<int>(std::floor(rect.w))), align, text.face);
    if (!block) return std::nullopt;
    h = static_cast<float>(block->height);
    w = rect.w;
    std::istringstream words(text.text());
    for (std::string word; words >> word;) {
      if (const auto* one = fonts.Get(word, px, 0, align, text.face)) w = std::max(w, static_cast<float>(one->width));
    }
  }
  const float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.w - w) / 2 : rect.x + rect.w - w;
  const float y = row == 0 ? rect.y : row == 1 ? rect.y + (rect.h - h) / 2 : rect.y + rect.h - h;
  return Box{std::round(x), std::round(y), std::round(x) + w, std::round(y) + h};
}

// The nearest object at or above `object` that shows a picture: the control or panel it lies on.
inline const GameObject* BackingObjectOf(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    const Graphic* picture = g.GetComponent<UIImage>();
    if (!picture) picture = g.GetComponent<RawImage>();
    if (picture && picture->isActiveAndEnabled() && picture->EffectiveColor().a >= 0.1f) return &g;
  }
  return nullptr;
}

// What a text sits on: the nearest object at or above it that shows a picture (its button, its
// panel), in pixels; nullopt when it sits on nothing of its own.
inline std::optional<std::pair<std::string, Box>> BackingOf(const GameObject& object, float screenHeight) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    const Graphic* picture = g.GetComponent<UIImage>();
    if (!picture) picture = g.GetComponent<RawImage>();
    if (!picture || !picture->isActiveAndEnabled() || picture->EffectiveColor().a < 0.1f) continue;
    const Canvas* canvas = g.GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const Rect r = RectTransform::FrameOf(g).CanvasRect();
    return std::pair{g.name(), Box{r.xMin() * scale, screenHeight - r.yMax() * scale, r.xMax() * scale,
                                   screenHeight - r.yMin() * scale}};
  }
  return std::nullopt;
}

// Draws the active scene's interface as a frame of that size and lists every text a player
// would find cut, overflowing, off the screen, against the edge of what it sits on, or smaller
// than `minPixels`.
inline std::vector<std::string> TextsThatDoNotFit(int width, int height, int minPixels) {
  std::vector<std::string> faults;
  auto surface = SurfaceTarget::Create(width, height);
  if (!surface) return {"no surface: " + surface.error()};
  FrameRenderer renderer(**surface);
  renderer.interface().record = true;
  renderer.Draw(std::nullopt);
  const auto& drawn = renderer.interface().drawn();
  TextCache fonts((*surface)->renderer());
  if (!fonts.available()) return {"no font to measure with"};

  // The pictures of the scene by object name, to find a drawn picture's masks.
  std::multimap<std::string, const GameObject*> pictures;
  for (engine::Scene* scene : {&SceneManager::GetActiveScene(), &SceneManager::PersistentScene()}) {
    for (auto& object : scene->objects()) {
      if (object->activeInHierarchy() && (object->GetComponent<UIImage>() || object->GetComponent<RawImage>()))
        pictures.emplace(object->name(), object.get());
    }
  }
  // Where a drawn picture shows: its rectangle inside the masks it is drawn in.
  const auto shownPart = [&](const InterfaceView::Drawn& d) {
    Box shown = Box::Of(d.rect);
    for (auto [at, end] = pictures.equal_range(d.object); at != end; ++at) {
      const Canvas* c = at->second->GetComponentInParent<Canvas>();
      const float scale = c ? c->scaleFactor() : 1.0f;
      const Rect r = RectTransform::FrameOf(*at->second).CanvasRect();
      if (std::fabs(r.xMin() * scale - d.rect.x) < 0.5f && std::fabs(r.width * scale - d.rect.w) < 0.5f &&
          std::fabs(r.height * scale - d.rect.h) < 0.5f)
        return shown.Intersect(MaskBox(*at->second, scale, static_cast<float>(width), static_cast<float>(height)));
    }
    return shown;
  };
  // The texts of the scene by object name and text, to find a drawn text's component.
  std::multimap<std::pair<std::string, std::string>, const UIText*> texts;
  for (engine::Scene* scene : {&SceneManager::GetActiveScene(), &SceneManager::PersistentScene()}) {
    for (auto& object : scene->objects()) {
      if (const auto* text = object->GetComponent<UIText>(); text && object->activeInHierarchy())
        texts.emplace(std::pair{object->name(), text->text()}, text);
    }
  }
  // The icons drawn, each as the square the renderer fits its shape into, with what it lies on.
  struct DrawnIcon {
    std::string name;
    Box square;
    const GameObject* backing;
  };
  std::vector<DrawnIcon> icons;
  for (const auto& d : drawn) {
    if (d.kind != "icon" || d.color.a < 0.1f) continue;
    for (engine::Scene* scene : {&SceneManager::GetActiveScene(), &SceneManager::PersistentScene()}) {
      for (auto& object : scene->objects()) {
        if (object->name() != d.object || !object->activeInHierarchy() || !object->GetComponent<engine::UIIcon>())
          continue;
        const Canvas* c = object->GetComponentInParent<Canvas>();
        const float scale = c ? c->scaleFactor() : 1.0f;
        const Rect r = RectTransform::FrameOf(*object).CanvasRect();
        if (std::fabs(r.xMin() * scale - d.rect.x) >= 0.5f || std::fabs(r.width * scale - d.rect.w) >= 0.5f) continue;
        const float side = std::min(d.rect.w, d.rect.h);
        const float x = d.rect.x + (d.rect.w - side) / 2, y = d.rect.y + (d.rect.h - side) / 2;
        icons.push_back({d.object, {x, y, x + side, y + side}, BackingObjectOf(*object)});
      }
    }
  }
  const Box screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const auto& d = drawn[i];
    if (d.kind != "text" || d.text.empty()) continue;
    // The component drawn here: the one of that name and text whose rectangle this is.
    const UIText* text = nullptr;
    const Canvas* canvas = nullptr;
    float pixelScale = 1;
    for (auto [at, end] = texts.equal_range({d.object, d.text}); at != end; ++at) {
      const Canvas* c = at->second->gameObject().GetComponentInParent<Canvas>();
      const auto placement = RectTransform::FrameOf(at->second->gameObject());
      const Rect r = placement.CanvasRect();
      const float scale = c ? c->scaleFactor() : 1.0f;
      // Place and size both: rows of a page repeat names and texts ("-", "+") at the same x.
      if (std::fabs(r.xMin() * scale - d.rect.x) < 0.5f && std::fabs(r.width * scale - d.rect.w) < 0.5f &&
          std::fabs(static_cast<float>(height) - r.yMax() * scale - d.rect.y) < 0.5f) {
        text = at->second;
        canvas = c;
        pixelScale = scale * placement.scale.y;
      }
    }
    if (!text) continue;
    const int px = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * pixelScale));
    const std::optional<Box> ink = InkOf(fonts, *text, d.rect, px);
    if (!ink) continue;
    const std::string what = d.object + " \"" + d.text + "\" (" + std::to_string(px) + " px, set at ";
    std::ostringstream where;
    where << *ink << ")";
    if (px < minPixels) faults.push_back(what + where.str() + " is smaller than " + std::to_string(minPixels) + " px");
    const Box box = Box::Of(d.rect);
    // Its own box: a longer text than the box has room for overflows it (one pixel of rounding).
    if (!Box{box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1}.Contains(*ink))
      faults.push_back(what + where.str() + " overflows its box " + [&] {
        std::ostringstream b;
        b << box;
        return b.str();
      }());
    // The screen and the masks it is drawn in.
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    if (!MaskBox(text->gameObject(), scale, screen.x1, screen.y1).Contains(*ink))
      faults.push_back(what + where.str() + " is cut by the screen's edge or its mask");
    // What it sits on: a margin of a quarter of the text's size at the sides, a pixel above
    // and below.
    if (const auto backing = BackingOf(text->gameObject(), screen.y1)) {
      const float margin = std::max(3.0f, static_cast<float>(px) / 4);
      if (!screen.Contains(backing->second)) {
        std::ostringstream b;
        b << backing->second;
        faults.push_back(what + where.str() + " sits on " + backing->first + " " + b.str() + ", which the screen cuts");
      }
      if (!backing->second.Contains(*ink, margin, 1)) {
        std::ostringstream b;
        b << backing->second;
        faults.push_back(what + where.str() + " touches or crosses the edge of " + backing->first + " " + b.str());
      }
    }
    // An icon on the same control or panel may stand beside the words, never over them.
    if (const GameObject* on = BackingObjectOf(text->gameObject())) {
      for (const DrawnIcon& icon : icons) {
        if (icon.backing != on || !icon.square.Overlaps(*ink)) continue;
        std::ostringstream o;
        o << icon.square;
        faults.push_back(what + where.str() + " runs under the icon " + icon.name + " " + o.str());
      }
    }
    // Anything drawn over a part of it cuts it; drawn over all of it, it is behind a page.
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      const auto& over = drawn[j];
      if ((over.kind != "image" && over.kind != "raw") || over.color.a < 0.1f) continue;
      const Box top = shownPart(over);
      if (top.x1 <= top.x0 || top.y1 <= top.y0) continue;
      if (top.Contains(*ink)) break;
      if (top.Overlaps(*ink)) {
        std::ostringstream o;
        o << top;
        faults.push_back(what + where.str() + " is cut by " + over.object + " " + o.str() + " drawn over it");
        break;
      }
    }
  }
  return faults;
}

}  // namespace screentest
