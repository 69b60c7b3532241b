#pragma once
// The lane pools' shared algorithm: create every object once, hidden; once play has begun,
// place each object that falls more than 15 units behind the camera (or drifts more than 325
// ahead) in a random lane 100 to 299 whole units ahead, facing the camera; pools that test
// clipping hide a placed object that clips a shown object of the same pool.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "engine/Quaternion.h"
#include "engine/Random.h"
#include "engine/Weak.h"
#include "engine/physics/BoxCollider.h"
#include "game/LaneClipIndex.h"
#include "platform/driving/GameplayHandler.h"

template <class Pooled>
class LanePool : public engine::Component {
 public:
  static constexpr float kBehind = 15.0f;
  static constexpr float kAhead = 325.0f;
  static constexpr int kPlaceMin = 100;
  static constexpr int kPlaceMaxExclusive = 300;

  std::vector<engine::Weak<engine::GameObject>> lines;

  // The driving layer's game-started flag.
  bool animateNow() const { return GameplayHandler::Instance && GameplayHandler::Instance->gameStarted(); }
  const std::vector<engine::Weak<Pooled>>& pooled() const { return _trafficCars; }

  void Start() override {
    if (engine::Camera* camera = engine::Camera::main()) {
      reference = engine::Weak<engine::GameObject>(camera->gameObject());
    } else {
      engine::Log::Error(gameObject().name() + ": no main camera; the pool stays idle");
    }
    CreateAll();
    // The clipping index and the poses it was built from are laid out once the pool is made,
    // so that the frame placing the whole pool does not also grow them.
    if (ClipsOnPlacement()) PrepareIndex();
  }

  void Update() override {
    if (animateNow()) RecyclePass();
  }

  // The recycle pass over every pooled object, hidden ones included.
  void RecyclePass() {
    engine::GameObject* camera = reference.Get();
    if (!camera || lines.empty()) return;
    const float c = camera->transform().position().z;
    bool indexed = false;
    ReadAhead ahead;
    for (std::size_t i = 0; i < _trafficCars.size(); ++i) {
      Pooled* p = _trafficCars[i].Get();
      if (!p) continue;
      if (!Due(*p, c)) continue;
      FetchAhead(ahead, i, c);
      if (ClipsOnPlacement() && !indexed) {
        RefreshIndex();
        indexed = true;
      }
      Place(static_cast<int>(i), *p, c);
    }
  }

 protected:
  virtual void CreateAll() = 0;
  virtual bool ClipsOnPlacement() const = 0;

  void CreateCopies(const engine::Prefab& templ, int frequence) {
    for (int k = 0; k < frequence; ++k) {
      engine::GameObject* g = templ.Instantiate(engine::Vector3::zero(), engine::Quaternion::identity());
      if (!g) return;
      Pooled* p = g->GetComponent<Pooled>();
      if (!p) {
        engine::Log::Error(gameObject().name() + ": template " + templ.name() + " has no pooled component");
        engine::Object::Destroy(*g);
        return;
      }
      _trafficCars.emplace_back(p);
      g->SetActive(false);
    }
  }

  engine::Weak<engine::GameObject> reference;
  std::vector<engine::Weak<Pooled>> _trafficCars;

 private:
  static bool Due(const Pooled& p, float camera) {
    const float o = p.transform().position().z;
    return camera > o + kBehind || camera < o - kAhead;
  }

  // Placing an object reads nearly all of its memory, and a pass that places many (the first
  // one of a level places the whole pool) would wait for each object in turn: the next few
  // objects due are looked up ahead and their memory asked for while this one is placed. The
  // look-up only decides what to fetch; the pass itself tests every object when it gets there.
  // In steady play a pass places one object or none: the look-up starts with the second object
  // due in a pass, and looks no further than kLookAhead objects past the current one, so that
  // a pass with a few objects due adds no second pass over the pool. The look-up stays out of
  // line: inlined, it made the pass's loop over every object longer.
  static constexpr int kReadAhead = 8;
  static constexpr std::size_t kLookAhead = 32;
  struct ReadAhead {
    std::size_t next = 0;  // the first object not yet looked at
    int found = 0;         // objects found due between the current one and next
    int due = 0;           // objects due so far in this pass
  };
  __attribute__((noinline)) void FetchAhead(ReadAhead& ahead, std::size_t current, float camera) const {
    if (++ahead.due < 2) return;
    if (ahead.next <= current) {
      ahead.next = current + 1;
      ahead.found = 0;
    } else if (ahead.found > 0) {
      --ahead.found;
    }
    const std::size_t end = std::min(_trafficCars.size(), current + 1 + kLookAhead);
    while (ahead.found < kReadAhead && ahead.next < end) {
      const Pooled* p = _trafficCars[ahead.next++].Get();
      if (p && Due(*p, camera)) {
        p->gameObject().PrefetchFootprint();
        ++ahead.found;
      }
    }
  }

  // The clipping test asks the index for the objects whose boxes may meet the placed one. The
  // index holds every pooled object under a box padded by kPad, refreshed only when the object
  // has moved more than kPad (or turned, or changed its volume) since; the exact test then runs
  // on the candidates with their current boxes, so the answer is that of a pass over the pool.
  static constexpr float kPad = 1.0f;

  struct IndexedPose {
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Vector3 scale, size, center;
    const engine::BoxCollider* box = nullptr;
    bool valid = false;
    bool shown = false;
  };

  static engine::Bounds Padded(const engine::BoxCollider& box) {
    engine::Bounds b = box.bounds();
    b.extents += engine::Vector3{kPad, kPad, kPad};
    return b;
  }

  static IndexedPose PoseOf(const Pooled& p) {
    const engine::Transform& t = p.transform();
    const bool root = t.parent() == nullptr;
    return {root ? t.localPosition() : t.position(),
            root ? t.localRotation() : t.rotation(),
            root ? t.localScale() : t.lossyScale(),
            p.triggerCollider->size(),
            p.triggerCollider->center(),
            p.triggerCollider,
            true,
            p.gameObject().activeSelf()};
  }

  // Whether a placed object clips a shown object of this pool.
  bool Clips(Pooled& placed) {
    engine::BoxCollider* b = placed.triggerCollider;
    const engine::Bounds box = b->bounds();
    const engine::Vector3 q = b->transform().position();
    return index_.AnyCandidate(box, [&](int other) {
      Pooled* o = _trafficCars[static_cast<std::size_t>(other)].Get();
      if (!o || !o->triggerCollider) return false;
      if (b->transform().IsChildOf(o->transform())) return false;
      if (!o->gameObject().activeSelf()) return false;
      return box.Contains(o->triggerCollider->bounds().ClosestPoint(q));
    });
  }

  // Hidden objects stay out of the index: they cannot clip, and a crowd of them would only
  // lengthen the candidate lists.
  void Index(std::size_t i, Pooled& p) {
    index_.Remove(static_cast<int>(i));
    poses_[i] = PoseOf(p);
    if (poses_[i].shown) index_.Insert(static_cast<int>(i), Padded(*p.triggerCollider));
  }

  void PrepareIndex() {
    index_.Clear(_trafficCars.size());
    poses_.assign(_trafficCars.size(), IndexedPose{});
  }

  void RefreshIndex() {
    const std::size_t n = _trafficCars.size();
    if (poses_.size() != n || index_.NeedsCompaction()) PrepareIndex();
    for (std::size_t i = 0; i < n; ++i) {
      if (Pooled* p = _trafficCars[i].Get()) Refresh(i, *p);
    }
    shapesAtRefresh_ = engine::BoxCollider::shapeChangeCount();
  }

  // Re-indexes the object if it may have left its padded box. A box's centre and size are
  // read only when some box anywhere changed since the last refresh.
  void Refresh(std::size_t i, Pooled& p) {
    engine::BoxCollider* box = p.triggerCollider;
    if (!box) return;
    const IndexedPose& was = poses_[i];
    if (was.valid && was.box == box) {
      const engine::Transform& t = p.transform();
      const bool shown = p.gameObject().activeSelf();
      if (shown == was.shown) {
        if (!shown) return;
        const bool root = t.parent() == nullptr;
        const engine::Vector3 d = (root ? t.localPosition() : t.position()) - was.position;
        if (std::fabs(d.x) <= kPad && std::fabs(d.y) <= kPad && std::fabs(d.z) <= kPad &&
            (root ? t.localRotation() : t.rotation()) == was.rotation &&
            (root ? t.localScale() : t.lossyScale()) == was.scale &&
            (engine::BoxCollider::shapeChangeCount() == shapesAtRefresh_ ||
             (box->size() == was.size && box->center() == was.center))) {
          return;
        }
      }
    }
    Index(i, p);
  }

  void Place(int id, Pooled& p, float c) {
    engine::GameObject& g = p.gameObject();
    const bool clip = ClipsOnPlacement();
    if (!g.activeSelf()) g.SetActive(true);
    const int lane = engine::Random::Range(0, static_cast<int>(lines.size()));
    p.currentLine = lane;
    engine::GameObject* marker = lines[static_cast<std::size_t>(lane)].Get();
    const engine::Vector3 m = marker ? marker->transform().position() : engine::Vector3::zero();
    const int d = engine::Random::Range(kPlaceMin, kPlaceMaxExclusive);
    g.transform().SetPosition({m.x, m.y, c + static_cast<float>(d)});
    g.transform().SetRotation(engine::Quaternion::Euler(0, 180, 0));
    g.SendMessage("OnReAligned");
    if (!clip || !p.triggerCollider) return;
    if (Clips(p)) g.SetActive(false);
    Index(static_cast<std::size_t>(id), p);
  }

  std::vector<IndexedPose> poses_;
  LaneClipIndex index_;
  std::uint64_t shapesAtRefresh_ = ~0ull;
};
