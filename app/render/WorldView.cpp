#include "app/render/WorldView.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "app/render/Painter.h"
#include "app/render/SceneMeshes.h"
#include "app/render/WorldViewRaster.h"

using engine::Color;
using engine::Vector3;

WorldView::WorldView() : meshes_(std::make_unique<SceneMeshes>()), raster_(std::make_unique<WorldViewRaster>()) {}

WorldView::~WorldView() = default;

int WorldView::drawnCount() const { return meshes_->drawnCount(); }

void WorldView::Draw(Painter& painter, const View& view) {
  const int width = painter.width(), height = painter.height();
  if (width <= 0 || height <= 0) return;
  meshes_->ground = ground;
  meshes_->Build(view, static_cast<float>(width) / static_cast<float>(height));
  SDL_Surface* surface = painter.DirectPixels();
  if (surface) {
    WorldViewRaster::Look look;
    look.skyTop = skyTop;
    look.skyHorizon = skyHorizon;
    look.ground = ground;
    WorldViewRaster::Scene scene;
    scene.flats = meshes_->flats().data();
    scene.flatCount = meshes_->flats().size();
    scene.solids = meshes_->solids().data();
    scene.solidCount = meshes_->solids().size();
    scene.castersEnd = meshes_->castersEnd();
    WorldViewRaster::Target target;
    target.pixels = static_cast<std::uint32_t*>(surface->pixels);
    target.pitch = surface->pitch / 4;
    target.width = std::min(width, surface->w);
    target.height = std::min(height, surface->h);
    raster_->Draw(target, view, scene, look);
  }
  DrawLabels(painter, view);
  painter.Flush();
}

void WorldView::DrawLabels(Painter& painter, const View& view) {
  // On the shape's middle, as a sign's or a crate's lettering, over the world as the GPU
  // renderer lays them.
  const engine::Quaternion toCamera = view.rotation.Inverse();
  const float cy = static_cast<float>(painter.height()) * 0.5f, cx = static_cast<float>(painter.width()) * 0.5f;
  const float focal = cy / std::tan(std::clamp(view.fieldOfView, 5.0f, 170.0f) * 0.5f * 3.14159265f / 180.0f);
  const float nearClip = std::max(0.01f, view.nearClip);
  for (const SceneMeshes::Label& label : meshes_->labels()) {
    const Vector3 c = toCamera * (label.at - view.position);
    if (c.z < nearClip || c.z > view.farClip) continue;
    const int px = static_cast<int>(std::clamp(focal * label.worldSize / c.z, 0.0f, 30.0f));
    if (px < 9) continue;
    const float sx = cx + focal * c.x / c.z, sy = cy - focal * c.y / c.z;
    const SDL_FRect box{sx - 400, sy - static_cast<float>(px), 800, static_cast<float>(px) * 2};
    painter.Text(label.text, px, {box.x + 1, box.y + 1, box.w, box.h}, engine::TextAnchor::MiddleCenter, false,
                 Color(0, 0, 0, 0.6f));
    painter.Text(label.text, px, box, engine::TextAnchor::MiddleCenter, false, Color::white());
  }
}
