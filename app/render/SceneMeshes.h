#pragma once
// The world as lit triangles: every visual the camera can see turned into a small model of its
// shape (a car with its cabin, windows, lights and wheels; a person with head, body, arms and
// legs moving with the animation state; glowing shots; droplets and pools), in world space with
// a normal and a colour per vertex. The GPU renderer draws these lists; building them knows
// nothing of OpenGL, so what the world looks like is tested without a display.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/WorldView.h"
#include "engine/Color.h"
#include "engine/Vector3.h"

namespace engine {
class Visual;
}

class SceneMeshes {
 public:
  struct Vertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];  // sRGB, as the visual gives it
    std::uint8_t glow;      // 255: lit by itself (lights, flashes), not by the sun
    std::uint8_t pad[3];
  };
  // Text on a shape (a banner's lettering), drawn over the world at this place.
  struct Label {
    std::string text;
    engine::Vector3 at;
    float worldSize;
  };

  // Builds the lists for what the view sees; `aspect` is the frame's width over its height.
  void Build(const WorldView::View& view, float aspect);

  // Ground-level shapes (the ground, the road, its markings, pools) in the order they are laid;
  // the first kGroundVertices are the ground itself, under all the others.
  static constexpr std::size_t kGroundVertices = 6;
  const std::vector<Vertex>& flats() const { return flats_; }
  // Everything standing on the ground, near to far; the first castersEnd() vertices belong to
  // shapes nearer than shadowReach, which cast the shadows.
  const std::vector<Vertex>& solids() const { return solids_; }
  std::size_t castersEnd() const { return castersEnd_; }
  // Whether every standing shape is opaque (then nothing needs blending).
  bool solidsOpaque() const { return solidsOpaque_; }
  // How far ahead of the camera (metres, along its view) shapes cast shadows.
  float shadowReach = 90.0f;
  // How far from the camera (metres) people and cars are built in all their parts; beyond,
  // where they are a few pixels tall, in fewer.
  float detailReach = 60.0f;
  const std::vector<Label>& labels() const { return labels_; }
  // How many visuals were built (those out of view not counted).
  int drawnCount() const { return drawnCount_; }

  // The angle (radians) a car's wheels have turned through and the angle they steer at, as
  // the last build left them; zero for an object that is not a car.
  float WheelSpin(std::uint64_t objectId) const;
  float WheelSteer(std::uint64_t objectId) const;

  // The colour of the ground that reaches the horizon.
  engine::Color ground{0.33f, 0.42f, 0.25f, 1};

 private:
  struct Frame {
    engine::Vector3 centre;
    engine::Vector3 axis[3];
    float half[3];
  };
  struct Motion {
    engine::Vector3 last;
    float spin = 0;
    float steer = 0;
    bool seen = false;
  };

  static Frame FrameOf(const engine::Visual& visual);
  void AddBox(std::vector<Vertex>& out, const Frame& f, engine::Color color, bool glow = false);
  void AddQuad(std::vector<Vertex>& out, const engine::Vector3* corners, const engine::Vector3& normal,
               engine::Color color, bool glow);
  // One face of a convex solid around `inside`, turned to face away from it.
  void AddTriangle(std::vector<Vertex>& out, const engine::Vector3& a, const engine::Vector3& b,
                   const engine::Vector3& c, engine::Color color, const engine::Vector3& inside);
  void AddBuilding(const engine::Visual& v, const Frame& f, engine::Color color, const engine::Vector3& eye);
  void AddFoliage(const engine::Visual& v, const Frame& f, engine::Color color);
  void AddFlat(std::vector<Vertex>& out, const Frame& f, engine::Color color);
  void AddBall(std::vector<Vertex>& out, const engine::Vector3& centre, float radius, engine::Color color, bool glow);
  void AddCar(const engine::Visual& v, const Frame& f, engine::Color color);
  void AddFigure(const engine::Visual& v, const Frame& f, engine::Color color);
  void AddPool(const engine::Visual& v, const Frame& f);
  void AddDroplets(const engine::Visual& v, const Frame& f, bool glow);
  void AddVisual(const engine::Visual& v, const Frame& placed);

  std::vector<Vertex> flats_;
  std::vector<Vertex> solids_;
  std::vector<Label> labels_;
  int drawnCount_ = 0;
  std::size_t castersEnd_ = 0;
  bool solidsOpaque_ = true;
  engine::Vector3 eye_;
  std::unordered_map<std::uint64_t, Motion> motion_;
  std::vector<std::uint64_t> seenCars_;
};
