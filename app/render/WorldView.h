#pragma once
// Draws the world as the camera sees it: a sky and ground backdrop, then every object that
// carries a Visual (flat shapes first, in their order, then the rest from far to near, each
// clipped at the near plane), and 3D texts and sprites. What is drawn and how it looks comes
// from the visuals alone; nothing here knows the game.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace engine {
class Visual;
}

class Painter;

class WorldView {
 public:
  // Where the world is seen from.
  struct View {
    engine::Vector3 position;
    engine::Quaternion rotation;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 600.0f;
  };

  engine::Color skyTop{0.36f, 0.56f, 0.84f, 1};
  engine::Color skyHorizon{0.78f, 0.86f, 0.93f, 1};
  engine::Color ground{0.33f, 0.42f, 0.25f, 1};

  void Draw(Painter& painter, const View& view);
  // How many visuals the last frame drew (culled ones not counted).
  int drawnCount() const { return drawnCount_; }

 private:
  // A shape's placed frame: centre, unit axes and half extents in the world.
  struct Frame {
    engine::Vector3 centre;
    engine::Vector3 axis[3];
    float half[3];
  };
  struct Item {
    const engine::Visual* visual;
    float depth;
    Frame frame;
    bool pool = false;  // a burst's pool, drawn with the ground; its droplets come with the rest
  };
  struct Label {
    std::string text;
    engine::Vector3 at;
    engine::Color color;
    float depth;
    float worldSize;
  };

  void Prepare(const View& view, int width, int height);
  engine::Vector3 ToCamera(const engine::Vector3& world) const;
  // Projects a camera-space polygon, clipped at the near plane; false when nothing is left.
  bool Project(const engine::Vector3* cameraPoints, int count, std::vector<SDL_FPoint>& out) const;
  void FillWorldPolygon(Painter& painter, const engine::Vector3* world, int count, engine::Color color);
  void DrawBackdrop(Painter& painter);
  void DrawItem(Painter& painter, const Item& item);
  void DrawBox(Painter& painter, const Frame& frame, engine::Color color);
  void DrawFlat(Painter& painter, const Frame& frame, engine::Color color);
  void DrawBall(Painter& painter, const engine::Vector3& centre, float radius, engine::Color color);
  void DrawPool(Painter& painter, const Item& item);
  void DrawDroplets(Painter& painter, const Item& item);
  void DrawLabels(Painter& painter);
  static Frame FrameOf(const engine::Visual& visual);

  View view_;
  engine::Quaternion toCamera_;
  float focal_ = 1;
  float cx_ = 0, cy_ = 0;
  int width_ = 0, height_ = 0;
  int drawnCount_ = 0;
  std::vector<Item> flats_;
  std::vector<Item> solids_;
  std::vector<Label> labels_;
  std::vector<SDL_FPoint> scratch_;
};
