#pragma once
// The tween system: makes tweens of positions, scales, group opacity and plain values, steps
// every tween once per frame after the late updates, and kills them by object. Tweens made
// during a frame take their first step in the next one; a step spends what is left of the
// frame after the delay on the tween's progress. Main thread only.

#include <functional>
#include <string>

#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class GameObject;
class RectTransform;
class Transform;
class UIText;

class Tweens {
 public:
  // Anchored position of an interface rectangle (both axes, or one); snapping keeps it on
  // whole units.
  static Tween AnchorPos(RectTransform& target, Vector2 to, float duration, bool snapping = false);
  static Tween AnchorPosX(RectTransform& target, float to, float duration);
  static Tween AnchorPosY(RectTransform& target, float to, float duration);
  // World position, local position and local scale of an object.
  static Tween Move(Transform& target, Vector3 to, float duration);
  static Tween LocalMove(Transform& target, Vector3 to, float duration);
  static Tween Scale(Transform& target, Vector3 to, float duration);
  // Where an interface element's pivot sits in its canvas (what a world position is for
  // objects that are not interface elements).
  static Tween CanvasMove(RectTransform& target, Vector2 to, float duration);
  // Punches: out by `punch` from where the target stands when the tween starts, and back to
  // it, swinging `vibrato` times (see PunchShape for elasticity).
  static Tween PunchLocalPosition(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                                  float elasticity = 1);
  static Tween PunchAnchorPos(RectTransform& target, Vector2 punch, float duration, int vibrato = 10,
                              float elasticity = 1, bool snapping = false);
  static Tween PunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
  // A whole-number counter written into a text at every step ("12,345" with separators). It
  // shows the numbers it has reached: a count down from 5 shows 1 until it ends at 0.
  static Tween Counter(UIText& target, int from, int to, float duration, bool thousandsSeparators = true);
  static std::string FormatCount(long long value, bool thousandsSeparators);
  // Opacity of a canvas group.
  static Tween Fade(CanvasGroup& target, float to, float duration);
  // A value from one number to another, handed to onValue each step.
  static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
  // Calls `call` after the given seconds (a tween with nothing to animate).
  static Tween DelayedCall(float seconds, std::function<void()> call);

  // Kills every tween of that object (targets on it, or linked to it); returns how many.
  static int Kill(const GameObject& object, bool complete = false);
  static void KillAll();
  // Tweens not yet ended.
  static int ActiveCount();
};

}  // namespace engine
