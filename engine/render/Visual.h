#pragma once
// How an object looks in the world view: a simple shape of a colour and size placed by the
// object's transform. The renderer draws the active objects that carry one and nothing else
// of the world, so scene content decides what is seen; game code never names the renderer.
//
// A visual may change its look with the object's animation state: each pose names an
// animation trigger and how the shape moves and what colour it takes once that trigger was
// the last one the object's Animator received. A visual of an effect can be shown only while
// the object's ParticleSystem plays, and a burst starts again with every play.

#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vector3.h"

namespace engine {

class Animator;
class ParticleSystem;

class Visual : public Component {
  // What showing a visual and following its animator and effect read lie together, ahead of
  // what only drawing reads: a pool shows thousands of visuals in one frame.
  const Animator* animator_ = nullptr;
  const ParticleSystem* effect_ = nullptr;
  double shownAt_ = 0;
  double stateAt_ = 0;
  std::size_t liveAt_ = 0;  // the slot in the list of shown visuals while listed_
  std::size_t seenTriggers_ = 0;
  int seenPlays_ = 0;
  bool listed_ = false;
  bool effectPlaying_ = false;
  std::string state_;

 public:
  enum class Shape {
    Box,     // a solid box, size along the object's local x, y and z
    Flat,    // a flat rectangle in the local x-z plane, size.x by size.z (road, markings, pools)
    Figure,  // a standing person: a body of size.x × size.y × size.z topped by a head in `accent`
    Car,     // a box of the body colour with a cabin of the `accent` colour on its rear half
    Ball,    // a sphere of diameter size.x, drawn as a disc facing the view (shots, glows)
    Burst,   // droplets of diameter size.x thrown up and out over `seconds` after it appears,
             // leaving a pool of size.z (blood, hit effects)
  };

  enum class Motion {
    None,    // the shape stands as placed
    Hop,     // rises by `height` and lands again over `seconds`, once
    Fall,    // tips over backwards over `seconds` and stays lying
    Tumble,  // spins head over heels while it lasts
  };

  struct Pose {
    std::string trigger;  // the animation trigger that starts this pose
    Motion motion = Motion::None;
    float seconds = 0.6f;
    float height = 1.0f;
    bool recolor = false;
    Color color = Color::white();  // the body colour while the pose lasts, with recolor
  };

  enum class Show {
    Always,
    WhileEffectPlays,  // only while the object's particle effect plays
  };

  Shape shape = Shape::Box;
  Show show = Show::Always;
  std::vector<Pose> poses;
  Color color = Color::white();
  Color accent = Color::gray();
  Vector3 size{1, 1, 1};
  // The shape's centre from the object's origin, in the object's local units (a box that
  // stands on the origin has offset.y = size.y / 2).
  Vector3 offset{0, 0, 0};
  // Flat shapes draw before everything else, lower order first (road, then lane markings,
  // then pools); all other shapes draw from far to near.
  int order = 0;
  // Seconds a burst takes to settle, and the world height of the ground its droplets fall to
  // and its pool spreads on (whatever way the burst itself points).
  float seconds = 0.6f;
  float groundHeight = 0.0f;
  // Optional text drawn over the shape (end-point banners, signs).
  std::string label;
  // What a box stands for, for a renderer that models more than its shape: a building gets
  // rows of windows, foliage a crown of leaves. A renderer that draws boxes draws the box.
  enum class Detail { None, Building, Foliage };
  Detail detail = Detail::None;
  // Which of a shape's models a detailed renderer builds (cars: 0 a saloon, 1 a van, 2 a
  // pick-up); the box it fills stays the same.
  int variant = 0;
  // Lit by itself (lamps, flashes, tracers): light and shade leave its colour as it is.
  bool emissive = false;
  // Turns about its up axis by this many degrees a second of game time (pick-ups on show).
  float spin = 0;

  // The pose of an animation trigger; nullptr when none is given for it.
  const Pose* PoseFor(const std::string& trigger) const;

  // The animation state the look follows: the last trigger and when it came.
  void SetState(const std::string& trigger);
  const std::string& state() const { return state_; }
  // Seconds of game time in the current state.
  float stateFor() const;
  // The pose of the current state and the seconds it has lasted; nullptr when none applies.
  const Pose* CurrentPose() const { return PoseFor(state_); }

  // Seconds of game time since the object was last shown, or its effect last started
  // playing (bursts play from there).
  float shownFor() const;
  // Whether the shape is to be drawn now (an effect's visual only while the effect plays).
  bool visibleNow() const { return show == Show::Always || effectPlaying_; }

  // Every active, enabled visual, in the order they were shown.
  static const std::vector<Visual*>& All();

  ~Visual() override;
  void OnEnable() override;
  void OnDisable() override;
  // Follows the object's animator and particle effect, every frame, so a pose's timing is
  // right however rarely frames are drawn.
  void LateUpdate() override;

 private:
  void Follow(bool restart);
  // Every visual follows every frame: the look-ups by type are kept until the object's
  // components change.
  void LookUpSources();
  void Unlist();
};

}  // namespace engine
