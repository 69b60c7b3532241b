#pragma once
// The world's triangles (as SceneMeshes builds them for both renderers) drawn into a frame of
// 32-bit ARGB pixels by the processor, lit as the GPU renderer lights them: one sun and a sky
// and ground ambient added up in linear light, distance fog into the sky's horizon colour, the
// sky's gradient behind everything, and the result written as sRGB. Visibility is per pixel
// (a depth buffer of 1/z); faces turned away are culled as the GPU culls them; what stands
// near the camera casts a shadow onto the ground along the sun, each shadowed pixel darkened
// once. The frame is drawn in bands of rows spread over a few threads.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/render/SceneMeshes.h"
#include "app/render/WorldView.h"
#include "engine/Color.h"
#include "engine/Vector3.h"

class WorldViewRaster {
 public:
  // How the world is lit; the same figures as the GPU renderer's shaders.
  struct Look {
    engine::Color skyTop{0.36f, 0.56f, 0.84f, 1};
    engine::Color skyHorizon{0.78f, 0.86f, 0.93f, 1};
    engine::Color ground{0.33f, 0.42f, 0.25f, 1};
    // Towards the sun.
    engine::Vector3 sun = engine::Vector3(0.35f, 0.85f, -0.4f).normalized();
    engine::Color sunColor{1.0f, 0.96f, 0.88f, 1};
    float sunStrength = 0.95f;
    float skyAmbient = 0.75f;    // of the sky's top colour
    float groundAmbient = 0.6f;  // of the ground's colour
    float glow = 1.4f;           // a self-lit colour's brightness
    // The share of the sun's light a shadow on the ground still gets (scattered into it), as
    // the GPU renderer's filtered shadow map leaves it.
    float shadowSun = 0.2f;
    bool shadows = true;
  };
  // The triangles of one frame: lists of vertices, three a triangle, as SceneMeshes gives them.
  struct Scene {
    const SceneMeshes::Vertex* flats = nullptr;  // on the ground, laid in their order
    std::size_t flatCount = 0;
    const SceneMeshes::Vertex* solids = nullptr;  // standing, depth-tested, culled
    std::size_t solidCount = 0;
    std::size_t castersEnd = 0;  // solids before this cast shadows
  };
  struct Target {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int width = 0;
    int height = 0;
  };

  // `threads` drawing the bands, the calling thread among them (0: a few, by the machine).
  explicit WorldViewRaster(int threads = 0);
  ~WorldViewRaster();
  WorldViewRaster(const WorldViewRaster&) = delete;
  WorldViewRaster& operator=(const WorldViewRaster&) = delete;

  void Draw(const Target& target, const WorldView::View& view, const Scene& scene, const Look& look);

  int threads() const { return wanted_; }
  // What the last frame drew: triangles after culling and clipping, and those that cast shadows.
  std::size_t drawnTriangles() const { return solidsOpaque_.size() + solidsBlended_.size() + flats_.size(); }
  std::size_t shadowTriangles() const { return shadows_.size(); }

  // An sRGB channel (0..1) in linear light as the GPU renderer decodes vertex colours.
  static float VertexLinear(float srgb);
  static float Linear(float srgb);
  static std::uint8_t Encode(float linear);

 private:
  // A triangle on the screen: vertices sorted top to bottom, 1/z as a plane over the screen,
  // and its colour, fixed or by distance through a ramp of fog levels.
  struct Tri {
    float x[3], y[3];
    float w0, dwdx, dwdy;  // 1/z at vertex 0 and its change per pixel
    int row0, row1;        // rows whose centres it covers: [row0, row1)
    std::uint32_t argb;
    int ramp;  // -1: argb throughout; else the first of 256 colours by fog level
    std::uint8_t alpha;
  };

  void Prepare(const Target& target, const WorldView::View& view, const Look& look);
  void PrepareLook(const Look& look);
  // Adds the triangle (camera-space corners) to `out`, clipped at the near plane.
  // (`ramp` -1: `argb` throughout.)
  void AddTriangle(std::vector<Tri>& out, const engine::Vector3* cam, std::uint32_t argb, int ramp,
                   std::uint8_t alpha) const;
  std::uint32_t Shaded(const float* linear, float fog) const;
  int Ramp(const float* linear);
  void Bin(const std::vector<Tri>& tris, std::vector<std::vector<std::uint32_t>>& bins) const;
  void DrawBand(int band);
  void Parallel(int jobs, const std::function<void(int)>& job);
  void WorkerLoop();

  // The frame.
  Target target_;
  int bands_ = 0;
  float cx_ = 0, cy_ = 0, focal_ = 1, nearClip_ = 0.3f;
  float fogScale_ = 0;  // (distance / fog distance)² per squared metre
  engine::Vector3 eye_;
  float rot_[3][3] = {};  // world to camera, by rows
  float ambientSky_[3] = {}, ambientGround_[3] = {}, sun_[3] = {}, fog_[3] = {};
  engine::Vector3 sunDir_;
  float glow_ = 1.4f;
  std::vector<std::uint32_t> sky_;        // sky colour by how high a ray looks, 0..1
  float skyA_ = 0, skyB_ = 0, skyC_ = 0;  // ray height = a·u + b·v + c before normalising
  std::uint8_t fogLevel_[4096] = {};      // fog level (0..255) by (distance / fog distance)², 0..16
  std::uint8_t darken_[3][256] = {};      // a shadowed ground channel by its lit value

  // The standing shapes' triangles as one thread set up its share of them.
  struct Piece {
    struct Fogged {
      std::uint32_t index;
      bool opaque;
      float lit[3];
    };
    std::vector<Tri> opaque, blended, shadows;
    std::vector<Fogged> fogged;  // those coloured by distance, their ramps still to find
  };
  std::vector<Piece> pieces_;
  std::vector<Tri> flats_, solidsOpaque_, solidsBlended_, shadows_;
  std::vector<std::vector<std::uint32_t>> flatBins_, opaqueBins_, blendedBins_, shadowBins_;
  bool flatsOpaque_ = true;
  std::vector<float> lookKey_;  // the look the tables were made for
  std::vector<std::uint32_t> ramps_;
  std::unordered_map<std::uint32_t, int> rampOf_;
  std::vector<float> depth_;  // 1/z per pixel, 0 where nothing was drawn
  std::vector<std::uint8_t> shadowed_;

  // The pool drawing the bands.
  int wanted_ = 1;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int jobs_ = 0, nextJob_ = 0, running_ = 0;
  std::uint64_t generation_ = 0;
  bool stop_ = false;
};
