#pragma once
// Draws the frame with OpenGL 3.3 core on the window's context: the world from the same visuals
// the software renderer reads (built into lit triangles by SceneMeshes), lit by one sun whose
// shadow map the standing shapes cast onto the road and each other, a sky-and-ground ambient,
// distance fog into the sky's horizon colour and a sky gradient; multisampled where the device
// draws samples cheaply, lit in linear light and encoded to sRGB as each pixel is written. The
// interface comes as a batch of triangles laid out by the same code as the software renderer's
// (so its rectangles are the same), drawn over the world.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/GlFrame.h"
#include "app/render/GlInterface.h"
#include "engine/Result.h"

class GlRenderer {
 public:
  // Needs a current OpenGL 3.3 core context; the reason instead when it cannot draw with it.
  // Everything it does is OpenGL on the thread whose context is current; it reads nothing of
  // the scene: a GlFrame carries all it draws.
  static engine::Result<std::unique_ptr<GlRenderer>> Create();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Draws the frame on the context's default framebuffer.
  void Draw(const GlFrame& frame);
  // The frame just drawn as 8-bit RGBA rows from the top (before it is shown).
  bool ReadPixels(std::vector<std::uint8_t>& rgba);
  int width() const { return width_; }
  int height() const { return height_; }
  // Waits until the driver has finished every frame handed to it (for measuring).
  void Finish();

  // The driver's own name for the device that draws (e.g. "llvmpipe (LLVM 15.0.6, 256 bits)").
  static std::string DriverName();
  // Whether the driver draws on the processor (Mesa's llvmpipe, softpipe).
  bool softwareDriver() const { return software_; }
  int samples() const { return samples_; }
  // The sun's depth map's texels a side.
  int shadowSize() const { return shadowSize_; }
  const GlInterfaceDrawer& interfaceDrawer() const { return interface_; }

 private:
  GlRenderer() = default;
  bool Init(std::string& error);
  bool Resize(int width, int height);
  void DrawShadows(const GlFrame::World& world);
  void Upload(unsigned buffer, unsigned array, const void* data, std::size_t bytes, std::size_t& capacity);
  void UpdateLabels(const GlFrame& frame);
  void DrawLabels(const GlFrame& frame);

  struct LabelTexture {
    unsigned texture = 0;
    int width = 0, height = 0;
  };
  std::unordered_map<int, LabelTexture> labels_;
  unsigned labelProgram_ = 0, labelArray_ = 0, labelBuffer_ = 0;
  int width_ = 0, height_ = 0;
  int samples_ = 4;
  bool software_ = false;
  int shadowSize_ = 2048;
  int shadowTaps_ = 4;
  unsigned litProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0;
  unsigned sunlessProgram_ = 0;  // the lit shading without the shadow lookup, for faces the sun does not light
  unsigned emptyArray_ = 0;
  unsigned flatArray_ = 0, flatBuffer_ = 0, solidArray_ = 0, solidBuffer_ = 0, casterArray_ = 0, casterBuffer_ = 0;
  unsigned coverArray_ = 0, coverBuffer_ = 0;
  std::size_t coverCapacity_ = 0;
  std::size_t flatCapacity_ = 0, solidCapacity_ = 0, casterCapacity_ = 0;
  unsigned shadowFbo_ = 0, shadowTexture_ = 0;
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  bool direct_ = false;  // the world drawn straight into the window's own buffer
  GlInterfaceDrawer interface_;
};
