#pragma once
// Draws the world as the camera sees it on the processor: the same models the GPU renderer
// draws (SceneMeshes builds them for both), rasterised with a depth buffer, lit by the same
// sun and sky, fogged into the same horizon, shadows cast on the ground, then every shape's
// label over it. What is drawn and how it looks comes from the visuals alone; nothing here
// knows the game.

#include <memory>
#include <string>

#include "engine/Color.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

class Painter;
class SceneMeshes;
class WorldViewRaster;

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

  WorldView();
  ~WorldView();
  WorldView(const WorldView&) = delete;
  WorldView& operator=(const WorldView&) = delete;

  void Draw(Painter& painter, const View& view);
  // How many visuals the last frame drew (culled ones not counted).
  int drawnCount() const;
  // The models the last frame was drawn from, and the rasteriser that drew them.
  const SceneMeshes& meshes() const { return *meshes_; }
  const WorldViewRaster& raster() const { return *raster_; }

 private:
  void DrawLabels(Painter& painter, const View& view);

  std::unique_ptr<SceneMeshes> meshes_;
  std::unique_ptr<WorldViewRaster> raster_;
};
