#include "app/render/WorldViewRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Quaternion.h"

using engine::Color;
using engine::Vector3;

namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;
// The fog's table runs over (distance / fog distance)² from 0 to 16 (beyond, all fog).
constexpr int kFogEntries = 4096;
constexpr float kFogPerEntry = kFogEntries / 16.0f;
constexpr int kSkyEntries = 4096;
constexpr int kEncodeEntries = 4096;
// The least 1/z a drawn pixel keeps, so that it is never taken for sky.
constexpr float kLeastDepth = 1e-7f;
constexpr int kBandRows = 32;

// Pixels whose centres lie in [from, to): the first and one past the last.
// (A ceiling by hand: it runs for every row of every triangle, and the library's is a call.)
inline int FirstPixel(float from) {
  float v = from - 0.5f;
  if (!(v == v)) return 0;  // NaN
  v = v < -1e7f ? -1e7f : (v > 1e7f ? 1e7f : v);
  const int i = static_cast<int>(v);
  return static_cast<float>(i) < v ? i + 1 : i;
}

struct EncodeTable {
  std::uint8_t byLinear[kEncodeEntries + 1];
  float vertexLinear[256];
  float exactLinear[256];
  EncodeTable() {
    for (int i = 0; i <= kEncodeEntries; ++i) {
      byLinear[i] = WorldViewRaster::Encode(static_cast<float>(i) / kEncodeEntries);
    }
    for (int i = 0; i < 256; ++i) {
      vertexLinear[i] = WorldViewRaster::VertexLinear(static_cast<float>(i) / 255.0f);
      exactLinear[i] = WorldViewRaster::Linear(static_cast<float>(i) / 255.0f);
    }
  }
};

const EncodeTable& Tables() {
  static const EncodeTable tables;
  return tables;
}

inline std::uint32_t EncodeFast(float r, float g, float b) {
  const EncodeTable& t = Tables();
  auto at = [&](float v) { return t.byLinear[static_cast<int>(std::clamp(v, 0.0f, 1.0f) * kEncodeEntries + 0.5f)]; };
  return 0xFF000000u | (static_cast<std::uint32_t>(at(r)) << 16) | (static_cast<std::uint32_t>(at(g)) << 8) | at(b);
}

// The stretches of a row the ground's shapes have covered, in order and apart, so that a
// shape laid under them finds the pixels left open without looking at each; a row broken
// into more stretches than are kept is looked at pixel by pixel instead.
struct RowCover {
  static constexpr int kMost = 16;
  int count = 0;
  bool exact = true;
  int from[kMost], to[kMost];

  bool Full(int width) const { return exact && count == 1 && from[0] <= 0 && to[0] >= width; }
  // Calls run(a, b) for each open stretch [a, b) of [x0, x1).
  template <class Run>
  void Open(int x0, int x1, Run&& run) const {
    int at = x0;
    for (int i = 0; i < count && at < x1; ++i) {
      if (to[i] <= at) continue;
      if (from[i] >= x1) break;
      if (from[i] > at) run(at, from[i]);
      at = std::max(at, to[i]);
    }
    if (at < x1) run(at, x1);
  }
  void Add(int x0, int x1) {
    if (!exact || x0 >= x1) return;
    int i = 0;
    while (i < count && to[i] < x0) ++i;
    int j = i, a = x0, b = x1;
    for (; j < count && from[j] <= x1; ++j) {
      a = std::min(a, from[j]);
      b = std::max(b, to[j]);
    }
    const int removed = j - i;
    if (removed == 0) {
      if (count == kMost) {
        exact = false;
        return;
      }
      for (int k = count; k > i; --k) {
        from[k] = from[k - 1];
        to[k] = to[k - 1];
      }
    } else {
      for (int k = j; k < count; ++k) {
        from[k - removed + 1] = from[k];
        to[k - removed + 1] = to[k];
      }
    }
    from[i] = a;
    to[i] = b;
    count += 1 - removed;
  }
};

inline std::uint32_t BlendPixel(std::uint32_t d, std::uint32_t argb, std::uint32_t a) {
  const std::uint32_t na = 255 - a;
  const std::uint32_t rb = ((d & 0x00FF00FFu) * na + (argb & 0x00FF00FFu) * a + 0x00800080u) >> 8;
  const std::uint32_t g = ((d & 0x0000FF00u) * na + (argb & 0x0000FF00u) * a + 0x00008000u) >> 8;
  return 0xFF000000u | (rb & 0x00FF00FFu) | (g & 0x0000FF00u);
}

}  // namespace

float WorldViewRaster::VertexLinear(float c) {
  // The GPU renderer's vertex shader's fit of the sRGB curve, so both renderers agree.
  c = std::clamp(c, 0.0f, 1.0f);
  return c * (c * (c * 0.305306011f + 0.682171111f) + 0.012522878f);
}

float WorldViewRaster::Linear(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t WorldViewRaster::Encode(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  const float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  return static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0f, 1.0f) * 255.0f));
}

WorldViewRaster::WorldViewRaster(int threads) {
  if (threads <= 0) {
    const unsigned cores = std::thread::hardware_concurrency();
    threads = static_cast<int>(std::clamp(cores, 1u, 4u));
  }
  wanted_ = threads;
}

WorldViewRaster::~WorldViewRaster() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void WorldViewRaster::WorkerLoop() {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
    if (stop_) return;
    seen = generation_;
    while (nextJob_ < jobs_) {
      const int job = nextJob_++;
      lock.unlock();
      (*job_)(job);
      lock.lock();
    }
    if (--running_ == 0) done_.notify_one();
  }
}

void WorldViewRaster::Parallel(int jobs, const std::function<void(int)>& job) {
  // The threads start with the first frame that has work for them: a renderer that never
  // draws the world (the GPU renderer's interface layer) has none.
  if (jobs > 1 && static_cast<int>(workers_.size()) + 1 < wanted_) {
    for (int i = static_cast<int>(workers_.size()) + 1; i < wanted_; ++i)
      workers_.emplace_back([this] { WorkerLoop(); });
  }
  if (workers_.empty() || jobs <= 1) {
    for (int i = 0; i < jobs; ++i) job(i);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  job_ = &job;
  jobs_ = jobs;
  nextJob_ = 0;
  running_ = static_cast<int>(workers_.size());
  ++generation_;
  wake_.notify_all();
  while (nextJob_ < jobs_) {
    const int next = nextJob_++;
    lock.unlock();
    job(next);
    lock.lock();
  }
  done_.wait(lock, [&] { return running_ == 0; });
  job_ = nullptr;
}

void WorldViewRaster::Prepare(const Target& target, const WorldView::View& view, const Look& look) {
  target_ = target;
  const int w = target.width, h = target.height;
  cx_ = static_cast<float>(w) * 0.5f;
  cy_ = static_cast<float>(h) * 0.5f;
  const float tanY = std::tan(std::clamp(view.fieldOfView, 5.0f, 170.0f) * 0.5f * kDegToRad);
  focal_ = cy_ / tanY;
  nearClip_ = std::max(0.01f, view.nearClip);
  eye_ = view.position;
  const engine::Quaternion toCamera = view.rotation.Inverse();
  const Vector3 columns[3] = {toCamera * Vector3::right(), toCamera * Vector3::up(), toCamera * Vector3::forward()};
  for (int c = 0; c < 3; ++c) {
    rot_[0][c] = columns[c].x;
    rot_[1][c] = columns[c].y;
    rot_[2][c] = columns[c].z;
  }
  const float fogDistance = std::max(50.0f, view.farClip * 0.55f);
  fogScale_ = 1.0f / (fogDistance * fogDistance);

  const Vector3 right = view.rotation * Vector3::right(), up = view.rotation * Vector3::up(),
                forward = view.rotation * Vector3::forward();
  skyA_ = right.y;
  skyB_ = up.y;
  skyC_ = forward.y;
  const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (depth_.size() != pixels) {
    depth_.assign(pixels, 0.0f);
    shadowed_.assign(pixels, 0);
  }
  bands_ = (h + kBandRows - 1) / kBandRows;
  for (auto* bins : {&flatBins_, &opaqueBins_, &blendedBins_, &shadowBins_}) {
    bins->resize(static_cast<std::size_t>(bands_));
    for (auto& bin : *bins) bin.clear();
  }
  flats_.clear();
  solidsOpaque_.clear();
  solidsBlended_.clear();
  shadows_.clear();
  // Ramps are kept from frame to frame (the same colours come back), within bounds.
  if (ramps_.size() > 256u * 2048u) {
    ramps_.clear();
    rampOf_.clear();
  }
  PrepareLook(look);
}

void WorldViewRaster::PrepareLook(const Look& look) {
  const float lookKey[] = {look.skyTop.r,     look.skyTop.g,   look.skyTop.b,      look.skyHorizon.r, look.skyHorizon.g,
                           look.skyHorizon.b, look.ground.r,   look.ground.g,      look.ground.b,     look.sun.x,
                           look.sun.y,        look.sun.z,      look.sunColor.r,    look.sunColor.g,   look.sunColor.b,
                           look.sunStrength,  look.skyAmbient, look.groundAmbient, look.glow,         look.shadowSun};
  if (lookKey_.size() == std::size(lookKey) && std::equal(lookKey_.begin(), lookKey_.end(), lookKey)) return;
  lookKey_.assign(std::begin(lookKey), std::end(lookKey));
  ramps_.clear();
  rampOf_.clear();

  const EncodeTable& tables = Tables();
  auto linear = [](const Color& c, float scale, float* out) {
    out[0] = Linear(c.r) * scale;
    out[1] = Linear(c.g) * scale;
    out[2] = Linear(c.b) * scale;
  };
  linear(look.skyTop, look.skyAmbient, ambientSky_);
  linear(look.ground, look.groundAmbient, ambientGround_);
  linear(look.sunColor, look.sunStrength, sun_);
  linear(look.skyHorizon, 1.0f, fog_);
  sunDir_ = look.sun.normalized();
  glow_ = look.glow;

  // The ground in a shadow keeps its ambient light and a little of the sun's: each channel
  // darkened by the share of the sun it loses.
  const float sunUp = std::max(0.0f, sunDir_.y);
  for (int c = 0; c < 3; ++c) {
    const float lit = ambientSky_[c] + sun_[c] * sunUp;
    const float keep =
        (ambientSky_[c] + sun_[c] * sunUp * std::clamp(look.shadowSun, 0.0f, 1.0f)) / std::max(1e-6f, lit);
    for (int v = 0; v < 256; ++v) darken_[c][v] = Encode(tables.exactLinear[v] * keep);
  }
  for (int i = 0; i < kFogEntries; ++i) {
    const float x = static_cast<float>(i) / kFogPerEntry;
    fogLevel_[i] = static_cast<std::uint8_t>(std::lround((1.0f - std::exp(-x)) * 255.0f));
  }
  // The sky by how high a ray through a pixel looks (its world y over its length), as the GPU
  // renderer's sky shader colours it.
  float top[3], horizon[3];
  linear(look.skyTop, 1.0f, top);
  linear(look.skyHorizon, 1.0f, horizon);
  sky_.resize(kSkyEntries + 1);
  for (int i = 0; i <= kSkyEntries; ++i) {
    const float k = std::pow(static_cast<float>(i) / kSkyEntries, 0.55f);
    sky_[static_cast<std::size_t>(i)] =
        EncodeFast(horizon[0] + (top[0] - horizon[0]) * k, horizon[1] + (top[1] - horizon[1]) * k,
                   horizon[2] + (top[2] - horizon[2]) * k);
  }
}

std::uint32_t WorldViewRaster::Shaded(const float* c, float fog) const {
  return EncodeFast(c[0] + (fog_[0] - c[0]) * fog, c[1] + (fog_[1] - c[1]) * fog, c[2] + (fog_[2] - c[2]) * fog);
}

int WorldViewRaster::Ramp(const float* c) {
  const std::uint32_t key = Shaded(c, 0) & 0xFFFFFFu;
  auto [it, added] = rampOf_.try_emplace(key, static_cast<int>(ramps_.size()));
  if (added) {
    for (int f = 0; f < 256; ++f) ramps_.push_back(Shaded(c, static_cast<float>(f) / 255.0f));
  }
  return it->second;
}

void WorldViewRaster::AddTriangle(std::vector<Tri>& out, const Vector3* cam, std::uint32_t argb, int ramp,
                                  std::uint8_t alpha) const {
  // Clipped at the near plane; each cut edge is cut from its inner end, so that the two
  // triangles sharing it cut it at the same point.
  Vector3 poly[4];
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    const Vector3& a = cam[i];
    const Vector3& b = cam[(i + 1) % 3];
    const bool aIn = a.z >= nearClip_, bIn = b.z >= nearClip_;
    if (aIn) poly[count++] = a;
    if (aIn != bIn) {
      const Vector3& in = aIn ? a : b;
      const Vector3& outside = aIn ? b : a;
      const float t = (nearClip_ - in.z) / (outside.z - in.z);
      Vector3 p = in + (outside - in) * t;
      p.z = nearClip_;
      poly[count++] = p;
    }
  }
  if (count < 3) return;
  float sx[4], sy[4], sw[4];
  for (int i = 0; i < count; ++i) {
    const float w = 1.0f / poly[i].z;
    sx[i] = cx_ + focal_ * poly[i].x * w;
    sy[i] = cy_ - focal_ * poly[i].y * w;
    sw[i] = w;
  }
  Tri base;
  base.alpha = alpha;
  base.argb = argb;
  base.ramp = ramp;
  for (int k = 1; k + 1 < count; ++k) {
    int idx[3] = {0, k, k + 1};
    if (sy[idx[1]] < sy[idx[0]]) std::swap(idx[0], idx[1]);
    if (sy[idx[2]] < sy[idx[1]]) std::swap(idx[1], idx[2]);
    if (sy[idx[1]] < sy[idx[0]]) std::swap(idx[0], idx[1]);
    Tri t = base;
    for (int i = 0; i < 3; ++i) {
      t.x[i] = sx[idx[i]];
      t.y[i] = sy[idx[i]];
    }
    const float e1x = t.x[1] - t.x[0], e1y = t.y[1] - t.y[0], e1w = sw[idx[1]] - sw[idx[0]];
    const float e2x = t.x[2] - t.x[0], e2y = t.y[2] - t.y[0], e2w = sw[idx[2]] - sw[idx[0]];
    const float area = e1x * e2y - e1y * e2x;
    if (!(std::fabs(area) > 1e-12f)) continue;
    t.w0 = sw[idx[0]];
    t.dwdx = (e1w * e2y - e2w * e1y) / area;
    t.dwdy = (e1x * e2w - e2x * e1w) / area;
    t.row0 = std::max(0, FirstPixel(t.y[0]));
    t.row1 = std::min(target_.height, FirstPixel(t.y[2]));
    if (t.row0 >= t.row1) continue;
    const float left = std::min({t.x[0], t.x[1], t.x[2]}), right = std::max({t.x[0], t.x[1], t.x[2]});
    if (FirstPixel(right) <= 0 || FirstPixel(left) >= target_.width) continue;
    out.push_back(t);
  }
}

void WorldViewRaster::Bin(const std::vector<Tri>& tris, std::vector<std::vector<std::uint32_t>>& bins) const {
  for (std::size_t i = 0; i < tris.size(); ++i) {
    const int first = tris[i].row0 / kBandRows, last = (tris[i].row1 - 1) / kBandRows;
    for (int b = first; b <= last; ++b) bins[static_cast<std::size_t>(b)].push_back(static_cast<std::uint32_t>(i));
  }
}

void WorldViewRaster::Draw(const Target& target, const WorldView::View& view, const Scene& scene, const Look& look) {
  if (!target.pixels || target.width <= 0 || target.height <= 0) return;
  Prepare(target, view, look);
  const EncodeTable& tables = Tables();
  const float tanX = cx_ / focal_ * 1.02f, tanY = cy_ / focal_ * 1.02f;
  const float farthest = std::max(view.farClip * 3.0f, nearClip_ + 1);
  auto toCamera = [&](const float* p) {
    const float x = p[0] - eye_.x, y = p[1] - eye_.y, z = p[2] - eye_.z;
    return Vector3(rot_[0][0] * x + rot_[0][1] * y + rot_[0][2] * z, rot_[1][0] * x + rot_[1][1] * y + rot_[1][2] * z,
                   rot_[2][0] * x + rot_[2][1] * y + rot_[2][2] * z);
  };
  // Wholly outside one side of the view (a little widened), or beyond its far end.
  auto outside = [&](const Vector3* c) {
    auto all = [&](auto test) { return test(c[0]) && test(c[1]) && test(c[2]); };
    return all([&](const Vector3& p) { return p.z < nearClip_; }) ||
           all([&](const Vector3& p) { return p.z > farthest; }) ||
           all([&](const Vector3& p) { return p.x > p.z * tanX; }) ||
           all([&](const Vector3& p) { return -p.x > p.z * tanX; }) ||
           all([&](const Vector3& p) { return p.y > p.z * tanY; }) ||
           all([&](const Vector3& p) { return -p.y > p.z * tanY; });
  };
  // Lit as the GPU renderer's lit shader lights a face, in linear light.
  auto light = [&](const SceneMeshes::Vertex& v, Vector3 n, float* out) {
    const float base[3] = {tables.vertexLinear[v.color[0]], tables.vertexLinear[v.color[1]],
                           tables.vertexLinear[v.color[2]]};
    if (v.glow > 127) {
      for (int c = 0; c < 3; ++c) out[c] = base[c] * glow_;
      return;
    }
    const float sun = std::max(0.0f, Vector3::Dot(n, sunDir_));
    const float up = std::clamp(n.y * 0.5f + 0.5f, 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) {
      const float ambient = ambientGround_[c] + (ambientSky_[c] - ambientGround_[c]) * up;
      out[c] = base[c] * (ambient + sun_[c] * sun);
    }
  };
  auto fogLevel = [&](float squared) {
    return fogLevel_[static_cast<int>(std::min(squared * fogScale_ * kFogPerEntry, kFogEntries - 1.0f))];
  };
  // A triangle's colour: fixed where the fog changes too little across it to show, else by
  // distance at each pixel (ramp -2 until the ramp is found: `lit` keeps the colour for it).
  auto colour = [&](const SceneMeshes::Vertex* v, const Vector3* cam, bool flat, float* lit, int& ramp) {
    Vector3 n(v[0].normal[0], v[0].normal[1], v[0].normal[2]);
    if (flat) {
      // Seen from its back, a ground shape is lit on that side (as the GPU flips a back face).
      const Vector3 a(v[0].position[0], v[0].position[1], v[0].position[2]);
      if (Vector3::Dot(n, eye_ - a) < 0) n = -n;
    }
    light(v[0], n, lit);
    // How near and far the triangle can come: its corners' distances bound the far end; the
    // centre's distance less the reach of its corners the near one.
    float far = 0, reach = 0;
    const Vector3 centre = (cam[0] + cam[1] + cam[2]) * (1.0f / 3);
    for (int i = 0; i < 3; ++i) {
      far = std::max(far, cam[i].sqrMagnitude());
      reach = std::max(reach, (cam[i] - centre).sqrMagnitude());
    }
    const float near = std::max(0.0f, centre.magnitude() - std::sqrt(reach));
    const unsigned farLevel = fogLevel(far), nearLevel = fogLevel(near * near);
    if (farLevel > nearLevel + 1) {
      ramp = -2;
      return 0u;
    }
    ramp = -1;
    return Shaded(lit, static_cast<float>(farLevel + nearLevel) * (0.5f / 255.0f));
  };

  for (std::size_t i = 0; i + 2 < scene.flatCount; i += 3) {
    const SceneMeshes::Vertex* v = scene.flats + i;
    Vector3 cam[3];
    for (int k = 0; k < 3; ++k) cam[k] = toCamera(v[k].position);
    if (outside(cam) || v[0].color[3] == 0) continue;
    float lit[3];
    int ramp = -1;
    std::uint32_t argb = colour(v, cam, true, lit, ramp);
    if (ramp == -2) {
      ramp = Ramp(lit);
      argb = ramps_[static_cast<std::size_t>(ramp)];
    }
    AddTriangle(flats_, cam, argb, ramp, v[0].color[3]);
  }

  // What stands, set up in pieces over the threads, then joined in order.
  const std::size_t triangles = scene.solidCount / 3;
  const std::size_t casters = std::min(scene.castersEnd, scene.solidCount) / 3;
  const bool shadows = look.shadows && sunDir_.y > 0.05f;
  const int pieces =
      static_cast<int>(std::clamp<std::size_t>(triangles / 2000, 1, 4 * static_cast<std::size_t>(threads())));
  if (pieces_.size() < static_cast<std::size_t>(pieces)) pieces_.resize(static_cast<std::size_t>(pieces));
  const std::function<void(int)> setUp = [&](int p) {
    Piece& piece = pieces_[static_cast<std::size_t>(p)];
    piece.opaque.clear();
    piece.blended.clear();
    piece.shadows.clear();
    piece.fogged.clear();
    const std::size_t from = triangles * static_cast<std::size_t>(p) / static_cast<std::size_t>(pieces);
    const std::size_t to = triangles * static_cast<std::size_t>(p + 1) / static_cast<std::size_t>(pieces);
    for (std::size_t t = from; t < to; ++t) {
      const SceneMeshes::Vertex* v = scene.solids + t * 3;
      if (shadows && t < casters) {
        // Each face turned to the sun of what stands near, laid along the sun's rays onto the
        // ground, is a piece of its shadow there.
        const Vector3 n(v[0].normal[0], v[0].normal[1], v[0].normal[2]);
        if (Vector3::Dot(n, sunDir_) > 0 && v[0].glow <= 127) {
          Vector3 cam[3];
          bool above = false;
          for (int k = 0; k < 3; ++k) {
            const float* p3 = v[k].position;
            const float lift = std::max(0.0f, p3[1]);
            above = above || lift > 0.01f;
            const float onGround[3] = {p3[0] - sunDir_.x * lift / sunDir_.y, 0.0f,
                                       p3[2] - sunDir_.z * lift / sunDir_.y};
            cam[k] = toCamera(onGround);
          }
          if (above && !outside(cam)) AddTriangle(piece.shadows, cam, 0, -1, 255);
        }
      }
      if (v[0].color[3] == 0) continue;
      // Faces turned away are culled by how their corners wind, as the GPU culls them.
      const Vector3 a(v[0].position[0], v[0].position[1], v[0].position[2]);
      const Vector3 b(v[1].position[0], v[1].position[1], v[1].position[2]);
      const Vector3 c(v[2].position[0], v[2].position[1], v[2].position[2]);
      if (Vector3::Dot(Vector3::Cross(b - a, c - a), eye_ - a) <= 0) continue;
      Vector3 cam[3];
      for (int k = 0; k < 3; ++k) cam[k] = toCamera(v[k].position);
      if (outside(cam)) continue;
      float lit[3];
      int ramp = -1;
      const std::uint32_t argb = colour(v, cam, false, lit, ramp);
      const bool opaque = v[0].color[3] == 255;
      std::vector<Tri>& list = opaque ? piece.opaque : piece.blended;
      const std::size_t before = list.size();
      AddTriangle(list, cam, argb, ramp, v[0].color[3]);
      if (ramp == -2) {
        for (std::size_t k = before; k < list.size(); ++k) {
          piece.fogged.push_back({static_cast<std::uint32_t>(k), opaque, {lit[0], lit[1], lit[2]}});
        }
      }
    }
  };
  Parallel(pieces, setUp);
  for (int p = 0; p < pieces; ++p) {
    Piece& piece = pieces_[static_cast<std::size_t>(p)];
    const std::size_t opaqueAt = solidsOpaque_.size(), blendedAt = solidsBlended_.size();
    solidsOpaque_.insert(solidsOpaque_.end(), piece.opaque.begin(), piece.opaque.end());
    solidsBlended_.insert(solidsBlended_.end(), piece.blended.begin(), piece.blended.end());
    shadows_.insert(shadows_.end(), piece.shadows.begin(), piece.shadows.end());
    for (const Piece::Fogged& f : piece.fogged) {
      Tri& t = f.opaque ? solidsOpaque_[opaqueAt + f.index] : solidsBlended_[blendedAt + f.index];
      t.ramp = Ramp(f.lit);
      t.argb = ramps_[static_cast<std::size_t>(t.ramp)];
    }
  }
  flatsOpaque_ = std::all_of(flats_.begin(), flats_.end(), [](const Tri& t) { return t.alpha == 255; });
  Bin(flats_, flatBins_);
  Bin(shadows_, shadowBins_);
  Bin(solidsOpaque_, opaqueBins_);
  Bin(solidsBlended_, blendedBins_);
  const std::function<void(int)> band = [this](int b) { DrawBand(b); };
  Parallel(bands_, band);
}

void WorldViewRaster::DrawBand(int band) {
  const int r0 = band * kBandRows, r1 = std::min(target_.height, r0 + kBandRows);
  const int width = target_.width;
  const auto stride = static_cast<std::size_t>(width);
  std::fill(depth_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r0) * stride),
            depth_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r1) * stride), 0.0f);
  std::memset(shadowed_.data() + static_cast<std::size_t>(r0) * stride, 0, static_cast<std::size_t>(r1 - r0) * stride);
  const std::uint32_t* ramps = ramps_.data();
  const std::uint8_t* fogLevel = fogLevel_;
  const float fogEntries = fogScale_ * kFogPerEntry;

  // Calls `row(y, x0, x1, w, dw)` for each row of the band the triangle covers: pixels
  // [x0, x1) with 1/z `w` at the first and its step per pixel.
  auto walk = [&](const Tri& t, auto&& row) {
    const int y0 = std::max(t.row0, r0), y1 = std::min(t.row1, r1);
    const float s02 = (t.x[2] - t.x[0]) / (t.y[2] - t.y[0]);
    const float s01 = t.y[1] > t.y[0] ? (t.x[1] - t.x[0]) / (t.y[1] - t.y[0]) : 0.0f;
    const float s12 = t.y[2] > t.y[1] ? (t.x[2] - t.x[1]) / (t.y[2] - t.y[1]) : 0.0f;
    for (int y = y0; y < y1; ++y) {
      const float yc = static_cast<float>(y) + 0.5f;
      const float xl = t.x[0] + (yc - t.y[0]) * s02;
      const float xs = yc < t.y[1] ? t.x[0] + (yc - t.y[0]) * s01 : t.x[1] + (yc - t.y[1]) * s12;
      const int x0 = std::max(0, FirstPixel(std::min(xl, xs))), x1 = std::min(width, FirstPixel(std::max(xl, xs)));
      if (x0 >= x1) continue;
      const float w = t.w0 + t.dwdx * (static_cast<float>(x0) + 0.5f - t.x[0]) + t.dwdy * (yc - t.y[0]);
      row(y, x0, x1, w, t.dwdx);
    }
  };
  auto pixelsOf = [&](int y) { return target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch; };
  auto depthOf = [&](int y) { return depth_.data() + static_cast<std::size_t>(y) * stride; };
  // Fog levels along a run of pixels: the squared distance (z² times the squared length of the
  // pixel's ray at unit depth) found exactly every few pixels and followed linearly between,
  // which it follows closely at that scale; `fill(from, to, level)` for each stretch of one
  // level (mostly whole steps: the fog changes slowly).
  auto fogRun = [&](int y, int x0, int x1, float w, float dw, auto&& fill) {
    const float v = (static_cast<float>(y) + 0.5f - cy_) / focal_;
    const float k = 1.0f + v * v;
    auto at = [&](int x, float wx) {
      const float z = 1.0f / std::max(wx, kLeastDepth);
      const float u = (static_cast<float>(x) + 0.5f - cx_) / focal_;
      return std::clamp(z * z * (k + u * u) * fogEntries, 0.0f, static_cast<float>(kFogEntries - 1));
    };
    constexpr int kStep = 16;
    float a = at(x0, w);
    for (int x = x0; x < x1;) {
      const int end = std::min(x + kStep, x1);
      const float b = at(x + kStep, w + dw * kStep);
      const unsigned first = fogLevel[static_cast<int>(a)], last = fogLevel[static_cast<int>(b)];
      if (first == last) {
        fill(x, end, first);
        x = end;
      } else {
        const float da = (b - a) * (1.0f / kStep);
        float at2 = a;
        for (; x < end; ++x, at2 += da) {
          fill(x, x + 1, fogLevel[static_cast<int>(std::clamp(at2, 0.0f, kFogEntries - 1.0f))]);
        }
      }
      w += dw * kStep;
      a = b;
    }
  };

  // The ground's shapes: laid one over the other in their order, each marking its depth. When
  // all are opaque they are laid from the last, each only where none is yet: the same picture
  // with each pixel written once.
  const auto& flatBin = flatBins_[static_cast<std::size_t>(band)];
  RowCover cover[kBandRows];
  auto drawFlat = [&](const Tri& t, bool underOthers) {
    walk(t, [&](int y, int x0, int x1, float w, float dw) {
      std::uint32_t* px = pixelsOf(y);
      float* zb = depthOf(y);
      const std::uint32_t* ramp = t.ramp < 0 ? nullptr : ramps + t.ramp;
      auto lay = [&](int a, int b) {
        const float wa = w + dw * static_cast<float>(a - x0);
        auto put = [&](int from, int to, std::uint32_t c) {
          const float wf = wa + dw * static_cast<float>(from - a);
          float* z = zb + from;
          std::uint32_t* p = px + from;
          const int n = to - from;
          for (int i = 0; i < n; ++i) z[i] = std::max(wf + dw * static_cast<float>(i), kLeastDepth);
          if (t.alpha == 255) {
            for (int i = 0; i < n; ++i) p[i] = c;
          } else {
            for (int i = 0; i < n; ++i) p[i] = BlendPixel(p[i], c, t.alpha);
          }
        };
        if (!ramp) {
          put(a, b, t.argb);
        } else {
          fogRun(y, a, b, wa, dw, [&](int from, int to, unsigned level) { put(from, to, ramp[level]); });
        }
      };
      RowCover& covered = cover[y - r0];
      if (!underOthers) {
        lay(x0, x1);
      } else if (covered.exact) {
        // Only the stretches no later shape has covered.
        covered.Open(x0, x1, lay);
      } else {
        for (int x = x0; x < x1;) {
          while (x < x1 && zb[x] != 0) ++x;
          const int a = x;
          while (x < x1 && zb[x] == 0) ++x;
          if (a < x) lay(a, x);
        }
      }
      covered.Add(x0, x1);
    });
  };
  if (flatsOpaque_) {
    for (auto it = flatBin.rbegin(); it != flatBin.rend(); ++it) drawFlat(flats_[*it], true);
  } else {
    for (std::uint32_t i : flatBin) drawFlat(flats_[i], false);
  }
  // Shadows on it, each pixel darkened once however many shapes shade it.
  for (std::uint32_t i : shadowBins_[static_cast<std::size_t>(band)]) {
    walk(shadows_[i], [&](int y, int x0, int x1, float, float) {
      std::uint32_t* px = pixelsOf(y);
      const float* zb = depthOf(y);
      std::uint8_t* done = shadowed_.data() + static_cast<std::size_t>(y) * stride;
      for (int x = x0; x < x1; ++x) {
        if (done[x] || zb[x] == 0) continue;
        done[x] = 1;
        const std::uint32_t p = px[x];
        px[x] = 0xFF000000u | (static_cast<std::uint32_t>(darken_[0][(p >> 16) & 0xFF]) << 16) |
                (static_cast<std::uint32_t>(darken_[1][(p >> 8) & 0xFF]) << 8) | darken_[2][p & 0xFF];
      }
    });
  }
  // What stands, nearest wins.
  auto nearest = [](float* z, std::uint32_t* p, int n, float w, float dw, std::uint32_t c) {
    for (int i = 0; i < n; ++i) {
      const float wi = w + dw * static_cast<float>(i);
      const bool nearer = wi > z[i];
      z[i] = nearer ? wi : z[i];
      p[i] = nearer ? c : p[i];
    }
  };
  for (std::uint32_t i : opaqueBins_[static_cast<std::size_t>(band)]) {
    const Tri& t = solidsOpaque_[i];
    const std::uint32_t* ramp = t.ramp < 0 ? nullptr : ramps + t.ramp;
    walk(t, [&](int y, int x0, int x1, float w, float dw) {
      std::uint32_t* px = pixelsOf(y);
      float* zb = depthOf(y);
      if (!ramp) {
        nearest(zb + x0, px + x0, x1 - x0, w, dw, t.argb);
        return;
      }
      fogRun(y, x0, x1, w, dw, [&](int from, int to, unsigned level) {
        nearest(zb + from, px + from, to - from, w + dw * static_cast<float>(from - x0), dw, ramp[level]);
      });
    });
  }
  // See-through shapes over it, far to near, hiding nothing behind them.
  const auto& blended = blendedBins_[static_cast<std::size_t>(band)];
  for (auto it = blended.rbegin(); it != blended.rend(); ++it) {
    const Tri& t = solidsBlended_[*it];
    walk(t, [&](int y, int x0, int x1, float w, float dw) {
      std::uint32_t* px = pixelsOf(y);
      const float* zb = depthOf(y);
      fogRun(y, x0, x1, w, dw, [&](int from, int to, unsigned level) {
        const std::uint32_t c = t.ramp < 0 ? t.argb : ramps[t.ramp + static_cast<int>(level)];
        for (int x = from; x < to; ++x) {
          if (w + dw * static_cast<float>(x - x0) > zb[x]) px[x] = BlendPixel(px[x], c, t.alpha);
        }
      });
    });
  }
  // The sky wherever nothing was drawn (never where the ground is); how high a ray looks
  // changes slowly along a row, found exactly every few pixels and followed linearly between.
  const std::uint32_t* sky = sky_.data();
  for (int y = r0; y < r1; ++y) {
    const RowCover& covered = cover[y - r0];
    if (covered.Full(width)) continue;
    std::uint32_t* px = pixelsOf(y);
    const float* zb = depthOf(y);
    const float v = (cy_ - static_cast<float>(y) - 0.5f) / focal_;
    const float along = skyB_ * v + skyC_, length = 1.0f + v * v;
    auto height = [&](int x) {
      const float u = (static_cast<float>(x) + 0.5f - cx_) / focal_;
      return std::clamp((skyA_ * u + along) / std::sqrt(length + u * u), 0.0f, 1.0f) * kSkyEntries;
    };
    auto paint = [&](int a, int b) {
      constexpr int kStep = 16;
      for (int x = a; x < b;) {
        const int end = std::min(x + kStep, b);
        float h = height(x);
        const float dh = (height(x + kStep) - h) * (1.0f / kStep);
        for (; x < end; ++x, h += dh) {
          if (zb[x] == 0) px[x] = sky[static_cast<int>(std::clamp(h, 0.0f, static_cast<float>(kSkyEntries)))];
        }
      }
    };
    if (covered.exact) {
      covered.Open(0, width, paint);
    } else {
      paint(0, width);
    }
  }
}
