#pragma once
// The main thread's half of the GPU renderer: reads the scene and takes the interface's batch and
// fills a GlFrame with everything the GL thread needs to draw it. The world's triangles come
// from SceneMeshes (only the faces the camera sees, and for the sun's map the faces turned to
// the sun); the camera and the sun become matrices; world texts are made into pictures here
// with SDL_ttf (fonts belong to this thread) and sent to the GL thread once. Makes no OpenGL
// call.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/render/GlFrame.h"
#include "app/render/SceneMeshes.h"
#include "app/render/WorldView.h"
#include "engine/Color.h"

typedef struct _TTF_Font TTF_Font;

class GlFrameBuilder {
 public:
  // `shadowSize`: the texels a side of the GL renderer's shadow map (its snapping and offsets
  // are worked out here).
  explicit GlFrameBuilder(int shadowSize = 2048) : shadowSize_(shadowSize) {}
  ~GlFrameBuilder();
  GlFrameBuilder(const GlFrameBuilder&) = delete;
  GlFrameBuilder& operator=(const GlFrameBuilder&) = delete;

  engine::Color skyTop{0.36f, 0.56f, 0.84f, 1};
  engine::Color skyHorizon{0.78f, 0.86f, 0.93f, 1};

  // Fills `frame` for one frame of width × height pixels, with `interface` drawn over the world.
  // The flags of `frame` (present, readBack, continues) are left to the caller.
  void Build(const std::optional<WorldView::View>& view, engine::Color background, int width, int height,
             const InterfaceBatch& interface, GlFrame& frame);

  int drawnCount() const { return meshes_.drawnCount(); }
  const SceneMeshes& meshes() const { return meshes_; }
  // The sun's direction (towards it): high, from the right and behind the road's travel.
  static engine::Vector3 Sun();

 private:
  void BuildWorld(const WorldView::View& view, int width, int height, GlFrame& frame);
  // Keeps of the standing shapes only the faces the camera sees, and of the casters only the
  // faces turned to the sun (their nearest surface, all the sun's depth map holds). When every
  // standing shape is opaque, the faces the sun does not light come first.
  void KeepFacing(const engine::Vector3& eye, GlFrame::World& world);
  void ShadowMatrix(const WorldView::View& view, float* out) const;
  void GroundCovers(const WorldView::View& view, float tanX, float tanY, GlFrame::World& world) const;
  void BuildLabels(const WorldView::View& view, int width, int height, GlFrame& frame);

  struct LabelEntry {
    int id = 0;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
  };
  // A world label's text at a pixel size: made once (its picture sent with the frame) and
  // kept while it is seen; nullptr when no font can draw it.
  const LabelEntry* Label(const std::string& text, int pixelSize, GlFrame& frame);

  int shadowSize_;
  SceneMeshes meshes_;
  std::vector<SceneMeshes::Vertex> sunlit_;  // reused from frame to frame
  std::map<std::pair<std::string, int>, LabelEntry> labels_;
  std::map<int, TTF_Font*> fonts_;
  std::string fontPath_;
  bool ttfReady_ = false, triedTtf_ = false;
  int nextLabel_ = 1;
  std::uint64_t frameCount_ = 0;
};
