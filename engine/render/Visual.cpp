#include "engine/render/Visual.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"

namespace engine {
namespace {

// Hiding a visual leaves a hole in its slot rather than shifting every later one (a pool can
// hide thousands in one frame); the list closes its holes, keeping the order, when next read.
struct LiveList {
  std::vector<Visual*> items;
  std::size_t holes = 0;
};

// Never freed: objects that outlive the program's static data may still leave the list.
LiveList& Live() {
  static auto* live = new LiveList();
  // A fresh engine forgets the visuals of the old one, whatever their objects went through.
  static const bool hooked = [] {
    Engine::OnReset().ConnectForever([] { *live = {}; });
    return true;
  }();
  (void)hooked;
  return *live;
}

}  // namespace

const Visual::Pose* Visual::PoseFor(const std::string& trigger) const {
  if (trigger.empty()) return nullptr;
  for (const Pose& p : poses) {
    if (p.trigger == trigger) return &p;
  }
  return nullptr;
}

void Visual::SetState(const std::string& trigger) {
  state_ = trigger;
  stateAt_ = Time::timeAsDouble();
}

float Visual::stateFor() const { return static_cast<float>(Time::timeAsDouble() - stateAt_); }

float Visual::shownFor() const { return static_cast<float>(Time::timeAsDouble() - shownAt_); }

const std::vector<Visual*>& Visual::All() {
  LiveList& live = Live();
  if (live.holes > 0) {
    std::size_t out = 0;
    for (Visual* v : live.items) {
      if (!v) continue;
      v->liveAt_ = out;
      live.items[out++] = v;
    }
    live.items.resize(out);
    live.holes = 0;
  }
  return live.items;
}

void Visual::Unlist() {
  if (!listed_) return;
  listed_ = false;
  LiveList& live = Live();
  // A slot that holds another visual means the list was emptied by a reset since.
  if (liveAt_ < live.items.size() && live.items[liveAt_] == this) {
    live.items[liveAt_] = nullptr;
    ++live.holes;
  }
}

Visual::~Visual() { Unlist(); }

void Visual::OnEnable() {
  shownAt_ = Time::timeAsDouble();
  // A pooled object shown again starts afresh: the triggers of its last life are history.
  state_.clear();
  Follow(true);
  if (!listed_) {
    LiveList& live = Live();
    liveAt_ = live.items.size();
    live.items.push_back(this);
    listed_ = true;
  }
}

void Visual::LateUpdate() { Follow(false); }

void Visual::LookUpSources() {
  if (!TakeComponentsChanged()) return;
  const GameObject& g = gameObject();
  // A replacement animator or effect is followed from its first trigger or play.
  const Animator* animator = g.GetComponent<Animator>();
  const ParticleSystem* effect = g.GetComponent<ParticleSystem>();
  if (animator != animator_) seenTriggers_ = 0;
  if (effect != effect_) seenPlays_ = 0;
  animator_ = animator;
  effect_ = effect;
}

void Visual::Follow(bool restart) {
  const bool followsEffect = show == Show::WhileEffectPlays || shape == Shape::Burst;
  if (poses.empty() && !followsEffect) return;
  LookUpSources();
  if (!poses.empty()) {
    if (const Animator* animator = animator_) {
      const std::size_t count = animator->triggers().size();
      // A new trigger, even the same one again, starts its pose anew; a cleared history
      // changes nothing.
      if (!restart && count > seenTriggers_) SetState(animator->lastTrigger());
      seenTriggers_ = count;
    }
  }
  if (followsEffect) {
    const ParticleSystem* effect = effect_;
    effectPlaying_ = effect && effect->isPlaying();
    const int plays = effect ? effect->playCount() : 0;
    if (plays != seenPlays_ && !restart) shownAt_ = Time::timeAsDouble();
    seenPlays_ = plays;
  }
}

void Visual::OnDisable() { Unlist(); }

}  // namespace engine
