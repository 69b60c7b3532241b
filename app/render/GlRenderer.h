#pragma once
// Draws the frame with OpenGL 3.3 core on the window's context: the world from the same visuals
// the software renderer reads (built into lit triangles by SceneMeshes), lit by one sun whose
// shadow map the standing shapes cast onto the road and each other, a sky-and-ground ambient,
// distance fog into the sky's horizon colour and a sky gradient; multisampled where the device
// draws samples cheaply, lit in linear light and encoded to sRGB as each pixel is written. The
// interface is laid out by the same code as the software renderer's (so its rectangles are the
// same) into a batch of triangles (GlInterface) drawn over the world.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/render/GlInterface.h"
#include "app/render/SceneMeshes.h"
#include "app/render/WorldView.h"
#include "engine/Color.h"
#include "engine/Result.h"

typedef struct _TTF_Font TTF_Font;

class GlRenderer {
 public:
  // Needs a current OpenGL 3.3 core context; the reason instead when it cannot draw with it.
  static engine::Result<std::unique_ptr<GlRenderer>> Create();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  engine::Color skyTop{0.36f, 0.56f, 0.84f, 1};
  engine::Color skyHorizon{0.78f, 0.86f, 0.93f, 1};

  // Draws one frame of width × height pixels on the context's default framebuffer: the world,
  // then the interface's batch over it.
  void Draw(const std::optional<WorldView::View>& view, engine::Color background, int width, int height,
            const InterfaceBatch& interface);
  // The frame just drawn as 8-bit RGBA rows from the top (before it is shown).
  bool ReadPixels(std::vector<std::uint8_t>& rgba);
  // Waits until the driver has finished every frame handed to it (for measuring).
  void Finish();

  // The driver's own name for the device that draws (e.g. "llvmpipe (LLVM 15.0.6, 256 bits)").
  static std::string DriverName();
  // Whether the driver draws on the processor (Mesa's llvmpipe, softpipe).
  bool softwareDriver() const { return software_; }

  int drawnCount() const { return meshes_.drawnCount(); }
  const SceneMeshes& meshes() const { return meshes_; }
  int samples() const { return samples_; }
  const GlInterfaceDrawer& interfaceDrawer() const { return interface_; }

 private:
  GlRenderer() = default;
  bool Init(std::string& error);
  bool Resize(int width, int height);
  void DrawShadows(const WorldView::View& view, float* shadowMatrix);
  void Upload(unsigned buffer, unsigned array, const void* data, std::size_t bytes, std::size_t& capacity);
  // Keeps of the standing shapes only the faces the camera sees, and of the casters only the
  // faces turned to the sun (their nearest surface, all the sun's depth map holds).
  void KeepFacing(const engine::Vector3& eye);

  struct LabelTexture {
    unsigned texture = 0;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
  };
  // A world label's text at a pixel size, made with SDL_ttf once and kept while it is seen.
  const LabelTexture* Label(const std::string& text, int pixelSize);
  void DrawLabels(const WorldView::View& view, int width, int height);

  SceneMeshes meshes_;
  std::map<std::pair<std::string, int>, LabelTexture> labels_;
  std::map<int, TTF_Font*> fonts_;
  std::string fontPath_;
  bool ttfReady_ = false, triedTtf_ = false;
  std::uint64_t frame_ = 0;
  unsigned labelProgram_ = 0, labelArray_ = 0, labelBuffer_ = 0;
  int width_ = 0, height_ = 0;
  int samples_ = 4;
  bool software_ = false;
  int shadowSize_ = 2048;
  int shadowTaps_ = 4;
  unsigned litProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0;
  unsigned emptyArray_ = 0;
  unsigned flatArray_ = 0, flatBuffer_ = 0, solidArray_ = 0, solidBuffer_ = 0, casterArray_ = 0, casterBuffer_ = 0;
  std::size_t flatCapacity_ = 0, solidCapacity_ = 0, casterCapacity_ = 0;
  std::vector<SceneMeshes::Vertex> facing_;
  std::vector<float> casters_;
  unsigned shadowFbo_ = 0, shadowTexture_ = 0;
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  bool direct_ = false;  // the world drawn straight into the window's own buffer
  GlInterfaceDrawer interface_;
};
