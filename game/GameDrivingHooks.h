#pragma once
// The game's reactions to the driving layer's hooks: the fail page on a crash, zombie jumps
// and gate pushes on the forward ray, car hits, the end point on the road, the end-of-level
// volumes and pick-ups, the throttle cut, the stop sequence, and the hub's ad requests.

class GameDrivingHooks {
 public:
  // Subscribes once per process; later calls do nothing.
  static void Install();
  static void Uninstall();
  static bool installed();
};
