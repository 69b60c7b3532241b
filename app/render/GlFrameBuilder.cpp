#include "app/render/GlFrameBuilder.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/render/TextCache.h"
#include "engine/Quaternion.h"

using engine::Color;
using engine::Vector3;

namespace {

constexpr float kPi = 3.14159265f;

// Column-major 4 × 4 from rows.
void FromRows(const float rows[4][4], float* out) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) out[c * 4 + r] = rows[r][c];
  }
}

// Texts not seen for this many frames are let go.
constexpr std::uint64_t kLabelFrames = 300;

}  // namespace

Vector3 GlFrameBuilder::Sun() { return Vector3(0.35f, 0.85f, -0.4f).normalized(); }

GlFrameBuilder::~GlFrameBuilder() {
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

void GlFrameBuilder::Build(const std::optional<WorldView::View>& view, Color background, int width, int height,
                           const InterfaceBatch& interface, GlFrame& frame) {
  frame.width = width;
  frame.height = height;
  frame.background = background;
  frame.newLabels.clear();
  frame.droppedLabels.clear();
  frame.labels.clear();
  frame.hasWorld = view.has_value() && width > 0 && height > 0;
  ++frameCount_;
  if (frame.hasWorld) BuildWorld(*view, width, height, frame);
  // Texts not seen for a few seconds are let go, here and on the GL thread.
  for (auto it = labels_.begin(); it != labels_.end();) {
    if (frameCount_ - it->second.lastUsed > kLabelFrames) {
      frame.droppedLabels.push_back(it->second.id);
      it = labels_.erase(it);
    } else {
      ++it;
    }
  }
  frame.interface = interface;
}

void GlFrameBuilder::BuildWorld(const WorldView::View& view, int width, int height, GlFrame& frame) {
  GlFrame::World& world = frame.world;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  meshes_.Build(view, aspect);
  world.flats.assign(meshes_.flats().begin(), meshes_.flats().end());
  KeepFacing(view.position, world);
  world.solidsOpaque = meshes_.solidsOpaque();
  ShadowMatrix(view, world.shadowMatrix);

  const float tanY = std::tan(std::clamp(view.fieldOfView, 5.0f, 170.0f) * 0.5f * kPi / 180.0f);
  const float tanX = tanY * aspect;
  // Camera space has x right, y up and z ahead; depth from the near to beyond the far clip,
  // where the ground plane fades into the horizon.
  const float nearClip = std::max(0.01f, view.nearClip), farClip = std::max(view.farClip * 3.0f, nearClip + 1);
  const engine::Quaternion toCamera = view.rotation.Inverse();
  const Vector3 cx = toCamera * Vector3::right(), cy = toCamera * Vector3::up(), cz = toCamera * Vector3::forward();
  // Rows of the world-to-camera rotation are the camera axes in world terms.
  const Vector3 rx(cx.x, cy.x, cz.x), ry(cx.y, cy.y, cz.y), rz(cx.z, cy.z, cz.z);
  const Vector3& p = view.position;
  const float fx = 1.0f / tanX, fy = 1.0f / tanY;
  const float a = (farClip + nearClip) / (farClip - nearClip), b = -2 * farClip * nearClip / (farClip - nearClip);
  const float tx = -Vector3::Dot(rx, p), ty = -Vector3::Dot(ry, p), tz = -Vector3::Dot(rz, p);
  const float rows[4][4] = {
      {fx * rx.x, fx * rx.y, fx * rx.z, fx * tx},
      {fy * ry.x, fy * ry.y, fy * ry.z, fy * ty},
      {a * rz.x, a * rz.y, a * rz.z, a * tz + b},
      {rz.x, rz.y, rz.z, tz},
  };
  FromRows(rows, world.viewProjection);
  world.eye = p;
  world.right = view.rotation * Vector3::right();
  world.up = view.rotation * Vector3::up();
  world.forward = view.rotation * Vector3::forward();
  world.sun = Sun();
  world.tanX = tanX;
  world.tanY = tanY;
  world.fogDistance = std::max(50.0f, view.farClip * 0.55f);
  world.skyTop = skyTop;
  world.skyHorizon = skyHorizon;
  world.ground = meshes_.ground;
  GroundCovers(view, tanX, tanY, world);
  BuildLabels(view, width, height, frame);
}

void GlFrameBuilder::GroundCovers(const WorldView::View& view, float tanX, float tanY, GlFrame::World& world) const {
  world.groundCovers.clear();
  const std::vector<SceneMeshes::Vertex>& flats = meshes_.flats();
  const std::size_t ground = SceneMeshes::kGroundVertices;
  if (flats.size() <= ground) return;
  const float groundY = flats[0].position[1];
  float lowest = flats[ground].position[1], highest = lowest;
  for (std::size_t k = ground; k < flats.size(); ++k) {
    lowest = std::min(lowest, flats[k].position[1]);
    highest = std::max(highest, flats[k].position[1]);
  }
  // Pushed out along its ray, a shape keeps its pixels only while it lies wholly below the eye
  // and clear of the near clip (a point nearer than that could be pushed into the view).
  const Vector3& eye = view.position;
  const float nearReach = 2.0f * std::max(0.01f, view.nearClip) * std::sqrt(1.0f + tanX * tanX + tanY * tanY) + 0.05f;
  if (lowest <= groundY || eye.y - highest <= nearReach) return;
  // Near the ground: the ground shapes keep most of their height over it in the depth test.
  const float plane = groundY + 0.1f * (lowest - groundY);
  for (std::size_t t = ground / 3; t < flats.size() / 3; ++t) {
    const SceneMeshes::Vertex* v = &flats[t * 3];
    if (v[0].color[3] != 255 || v[1].color[3] != 255 || v[2].color[3] != 255) continue;
    for (int k = 0; k < 3; ++k) {
      const Vector3 p(v[k].position[0], v[k].position[1], v[k].position[2]);
      const Vector3 q = eye + (p - eye) * ((plane - eye.y) / (p.y - eye.y));
      world.groundCovers.insert(world.groundCovers.end(), {q.x, q.y, q.z});
    }
  }
}

void GlFrameBuilder::KeepFacing(const Vector3& eye, GlFrame::World& world) {
  // A software driver shades every vertex before it culls a face: the faces that would be
  // culled are better never handed over. Every shape is built of flat faces with their outward
  // normal, so the normal says which way a face is turned.
  const std::vector<SceneMeshes::Vertex>& solids = meshes_.solids();
  world.solids.clear();
  world.casters.clear();
  sunlit_.clear();
  const Vector3 sun = Sun();
  // Shapes that blend are drawn in their order, all with the same shading; opaque ones in any
  // order, so those the sun cannot reach are drawn apart, spared the shadow map's lookup (the
  // dearest part of a pixel on a software driver).
  const bool split = meshes_.solidsOpaque();
  // The light's own test, corner by corner: the normal is turned to the eye's side of the face
  // and a glowing face takes no sunlight.
  auto sunless = [&](const SceneMeshes::Vertex* v) {
    for (int k = 0; k < 3; ++k) {
      if (v[k].glow >= 128) continue;
      const Vector3 n(v[k].normal[0], v[k].normal[1], v[k].normal[2]);
      const Vector3 p(v[k].position[0], v[k].position[1], v[k].position[2]);
      const Vector3 toward = Vector3::Dot(n, p - eye) > 0 ? -n : n;
      if (Vector3::Dot(toward, sun) > 0) return false;
    }
    return true;
  };
  const std::size_t triangles = solids.size() / 3, casterTriangles = meshes_.castersEnd() / 3;
  for (std::size_t t = 0; t < triangles; ++t) {
    const SceneMeshes::Vertex* v = &solids[t * 3];
    const Vector3 n(v[0].normal[0], v[0].normal[1], v[0].normal[2]);
    const Vector3 a(v[0].position[0], v[0].position[1], v[0].position[2]);
    const Vector3 b(v[1].position[0], v[1].position[1], v[1].position[2]);
    const Vector3 c(v[2].position[0], v[2].position[1], v[2].position[2]);
    // Which way the corners wind decides what the driver would cull: the same test here.
    const Vector3 winding = Vector3::Cross(b - a, c - a);
    if (Vector3::Dot(winding, eye - a) > 0) {
      std::vector<SceneMeshes::Vertex>& to = !split || sunless(v) ? world.solids : sunlit_;
      to.insert(to.end(), v, v + 3);
    }
    // Towards the sun by the face's outward normal, whichever way its corners run.
    const Vector3 facing = Vector3::Dot(winding, n) >= 0 ? winding : -winding;
    if (t < casterTriangles && Vector3::Dot(facing, sun) >= 0) {
      for (const Vector3* q : {&a, &b, &c}) world.casters.insert(world.casters.end(), {q->x, q->y, q->z});
    }
  }
  world.sunlessSolids = split ? world.solids.size() : 0;
  world.solids.insert(world.solids.end(), sunlit_.begin(), sunlit_.end());
}

void GlFrameBuilder::ShadowMatrix(const WorldView::View& view, float* out) const {
  // The sun's view covers the stretch of road ahead of the camera, square to the sun; its
  // centre moves in whole texels, so the shadows' edges do not crawl as the camera moves.
  Vector3 ahead = view.rotation * Vector3::forward();
  ahead.y = 0;
  ahead = ahead.sqrMagnitude() > 1e-6f ? ahead.normalized() : Vector3::forward();
  const float radius = 45.0f, depth = 120.0f;
  Vector3 centre = view.position + ahead * 30.0f;
  centre.y = 0;
  const Vector3 lz = -Sun();
  const Vector3 lx = Vector3::Cross(Vector3::up(), lz).normalized();
  const Vector3 ly = Vector3::Cross(lz, lx);
  const float texel = 2 * radius / static_cast<float>(shadowSize_);
  const float cx = std::round(Vector3::Dot(centre, lx) / texel) * texel;
  const float cy = std::round(Vector3::Dot(centre, ly) / texel) * texel;
  const float cz = Vector3::Dot(centre, lz);
  const float rows[4][4] = {
      {lx.x / radius, lx.y / radius, lx.z / radius, -cx / radius},
      {ly.x / radius, ly.y / radius, ly.z / radius, -cy / radius},
      {lz.x / depth, lz.y / depth, lz.z / depth, -cz / depth},
      {0, 0, 0, 1},
  };
  FromRows(rows, out);
}

void GlFrameBuilder::BuildLabels(const WorldView::View& view, int width, int height, GlFrame& frame) {
  if (meshes_.labels().empty()) return;
  const engine::Quaternion toCamera = view.rotation.Inverse();
  const float cy = static_cast<float>(height) * 0.5f, cx = static_cast<float>(width) * 0.5f;
  const float focal = cy / std::tan(std::clamp(view.fieldOfView, 5.0f, 170.0f) * 0.5f * kPi / 180.0f);
  // On the shape's middle, at the size the software renderer gives it.
  for (const SceneMeshes::Label& label : meshes_.labels()) {
    const Vector3 c = toCamera * (label.at - view.position);
    if (c.z < std::max(0.01f, view.nearClip) || c.z > view.farClip) continue;
    const int px = static_cast<int>(std::clamp(focal * label.worldSize / c.z, 0.0f, 30.0f));
    if (px < 9) continue;
    const LabelEntry* entry = Label(label.text, px, frame);
    if (!entry) continue;
    const float w = static_cast<float>(entry->width), h = static_cast<float>(entry->height);
    frame.labels.push_back(
        {entry->id, std::round(cx + focal * c.x / c.z - w / 2), std::round(cy - focal * c.y / c.z - h / 2), w, h});
  }
}

const GlFrameBuilder::LabelEntry* GlFrameBuilder::Label(const std::string& text, int pixelSize, GlFrame& frame) {
  const auto key = std::make_pair(text, pixelSize);
  if (auto it = labels_.find(key); it != labels_.end()) {
    it->second.lastUsed = frameCount_;
    return &it->second;
  }
  if (!ttfReady_) {
    if (triedTtf_) return nullptr;
    triedTtf_ = true;
    fontPath_ = TextCache::FindFont();
    if (fontPath_.empty() || TTF_Init() != 0) return nullptr;
    ttfReady_ = true;
  }
  TTF_Font*& font = fonts_[pixelSize];
  if (!font) font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  if (!font) return nullptr;
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;
  GlFrame::LabelPicture picture;
  picture.id = nextLabel_++;
  picture.width = rgba->w;
  picture.height = rgba->h;
  const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
  picture.rgba.resize(row * static_cast<std::size_t>(rgba->h));
  for (int y = 0; y < rgba->h; ++y) {
    const auto* from = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
    std::copy(from, from + row, picture.rgba.data() + row * static_cast<std::size_t>(y));
  }
  SDL_FreeSurface(rgba);
  LabelEntry entry{picture.id, picture.width, picture.height, frameCount_};
  frame.newLabels.push_back(std::move(picture));
  return &labels_.emplace(key, entry).first->second;
}
