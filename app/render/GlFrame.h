#pragma once
// One frame for the GL thread, whole in itself: the world's triangles, the camera and the light
// as matrices and vectors, the texts over the world as quads on the frame, and the interface
// part. The main thread fills it from the scene (GlFrameBuilder); the GL thread draws it
// (GlRenderer) without reading anything else, so the scene may change while it draws.

#include <cstdint>
#include <vector>

#include "app/render/GlInterface.h"
#include "app/render/SceneMeshes.h"
#include "engine/Color.h"
#include "engine/Vector3.h"

struct GlFrame {
  int width = 0, height = 0;
  // The frame's colour where there is no world (sRGB).
  engine::Color background{0.07f, 0.08f, 0.11f, 1};

  // The world as the camera sees it; drawn only when `hasWorld`.
  struct World {
    std::vector<SceneMeshes::Vertex> flats;   // ground shapes, the ground itself first
    std::vector<SceneMeshes::Vertex> solids;  // standing shapes, only the faces turned to the camera
    // The first `sunlessSolids` vertices of `solids` belong to faces the sun does not light
    // (turned from it, or glowing by themselves): they look the same without a shadow lookup.
    std::size_t sunlessSolids = 0;
    std::vector<float> casters;  // positions of the faces that cast onto the sun's map
    // Where opaque ground shapes cover the ground: positions that mark the depth buffer before
    // the ground is drawn, so the ground under them is never shaded. Each lies on the camera's
    // ray through a corner of such a shape, pushed out to a plane just above the ground: it
    // covers the shape's pixels exactly, at a depth behind every ground shape and before the
    // ground. Empty when the shapes do not lie clear of both the ground and the eye.
    std::vector<float> groundCovers;
    bool solidsOpaque = true;
    float viewProjection[16] = {};
    float shadowMatrix[16] = {};
    engine::Vector3 eye, right, up, forward;
    engine::Vector3 sun;  // towards the sun
    float tanX = 1, tanY = 1;
    float fogDistance = 300;
    engine::Color skyTop, skyHorizon, ground;
  };
  bool hasWorld = false;
  World world;

  // A text over the world: a picture the GL thread keeps by `id` (sent once, in `newLabels`,
  // let go when named in `droppedLabels`), drawn at a place in pixels from the top left.
  struct LabelPicture {
    int id = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top, white with the glyphs' coverage
  };
  struct LabelQuad {
    int id = 0;
    float x = 0, y = 0, width = 0, height = 0;
  };
  std::vector<LabelPicture> newLabels;
  std::vector<int> droppedLabels;
  std::vector<LabelQuad> labels;

  // The interface drawn over the world, as the main thread's GlInterface built it (every
  // batch is drawn, in order: the uploads it carries are sent once).
  InterfaceBatch interface;

  // What the GL thread is asked to do with it besides drawing.
  bool present = true;         // show it in the window
  bool readBack = false;       // read the frame back for a picture (before it is shown)
  bool finish = false;         // waited for until the driver has finished it (for measuring)
  bool continues = false;      // the frame before it was shown too: the picture is moving, and
                               // one shown late is counted
  std::uint64_t sequence = 0;  // set when it is handed over
};
