#pragma once
// Places a page's elements for the shape of its canvas: each element kept here has the place
// it was built with, for a wide canvas, and a place of its own (anchored position, size, and
// the size of its text) for a tall one, as a portrait window needs bigger controls and a column
// where a wide window has a row. The places are put in whenever the canvas changes shape.

#include <vector>

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
}  // namespace engine

class ShapeLayout : public engine::Component {
 public:
  struct Place {
    engine::Vector2 position;
    engine::Vector2 size;
    int fontSize = 0;  // the text's on the element (0: as built)
  };

  // Keeps `element` where it is on a wide canvas and puts it at `tall` on a tall one.
  void Tall(engine::GameObject& element, Place tall);
  // Keeps `element` where it is and sets its text at `fontSize` on a tall canvas.
  void TallFont(engine::GameObject& element, int fontSize);
  // Whether the canvas is taller than it is wide.
  bool tall() const { return shape_ == 1; }

  void Update() override;

 private:
  struct Entry {
    engine::Weak<engine::GameObject> element;
    Place wide, tall;
  };
  void Apply(bool tall);

  std::vector<Entry> entries_;
  int shape_ = -1;  // 1 tall, 0 wide, -1 not yet placed
};
