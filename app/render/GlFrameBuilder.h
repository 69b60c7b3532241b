#pragma once
// The main thread's half of the GPU renderer: reads the scene and the interface layer and
// fills a GlFrame with everything the GL thread needs to draw it. The world's triangles come
// from SceneMeshes (only the faces the camera sees, and for the sun's map the faces turned to
// the sun); the camera and the sun become matrices; world texts are made into pictures here
// with SDL_ttf (fonts belong to this thread) and sent to the GL thread once; of the interface
// layer only the band of rows that changed is sent. Makes no OpenGL call.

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

class SurfaceTarget;
struct SDL_Surface;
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

  // Fills `frame` for one frame of width × height pixels. `layer` is the interface drawn over
  // the world; its changed rows are carried when `layerChanged` (or it is new or resized).
  // The flags of `frame` (present, readBack, continues) are left to the caller.
  void Build(const std::optional<WorldView::View>& view, engine::Color background, int width, int height,
             const SurfaceTarget& layer, bool layerChanged, GlFrame& frame);

  int drawnCount() const { return meshes_.drawnCount(); }
  const SceneMeshes& meshes() const { return meshes_; }
  // The sun's direction (towards it): high, from the right and behind the road's travel.
  static engine::Vector3 Sun();

 private:
  void BuildWorld(const WorldView::View& view, int width, int height, GlFrame& frame);
  // Keeps of the standing shapes only the faces the camera sees, and of the casters only the
  // faces turned to the sun (their nearest surface, all the sun's depth map holds).
  void KeepFacing(const engine::Vector3& eye, GlFrame::World& world);
  void ShadowMatrix(const WorldView::View& view, float* out) const;
  void BuildLabels(const WorldView::View& view, int width, int height, GlFrame& frame);
  // The band of the layer's rows that differ from what was sent before (all when new).
  void LayerBand(const SDL_Surface& surface, GlFrame::Interface& out);
  // Finds again which of the layer's tiles in these rows hold anything (from layerCopy_).
  void MarkLayerTiles(int firstRow, int lastRow);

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
  std::map<std::pair<std::string, int>, LabelEntry> labels_;
  std::map<int, TTF_Font*> fonts_;
  std::string fontPath_;
  bool ttfReady_ = false, triedTtf_ = false;
  int nextLabel_ = 1;
  std::uint64_t frameCount_ = 0;
  int layerWidth_ = 0, layerHeight_ = 0;
  std::vector<std::uint8_t> layerCopy_;  // what the GL thread's layer holds, rows packed
  // Which squares of kLayerTile pixels of the layer hold anything, and the quads over them.
  static constexpr int kLayerTile = 32;
  std::vector<std::uint8_t> layerTiles_;
  std::vector<float> layerQuads_;
};
