#pragma once
// The engine clock: game time (scaled by the time scale) and real time, advanced per frame.

namespace engine {

class Time {
 public:
  static float time() { return static_cast<float>(time_); }
  static double timeAsDouble() { return time_; }
  static float deltaTime() { return deltaTime_; }
  static float unscaledTime() { return static_cast<float>(unscaledTime_); }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  // Real time since start, in the engine's stepped clock (equal to the wall clock when paced).
  static double realtimeSinceStartup() { return realtime_; }
  static float fixedDeltaTime() { return fixedDeltaTime_; }
  static float fixedTime() { return fixedTime_; }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  static long frameCount() { return frameCount_; }
  // Largest game-time step one frame may take, so a stall does not flood fixed steps.
  static constexpr float maximumDeltaTime = 0.3333333f;

 private:
  friend class Engine;
  static void Reset();

  static inline double time_ = 0;
  static inline float deltaTime_ = 0;
  static inline double unscaledTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline double realtime_ = 0;
  static inline float fixedDeltaTime_ = 0.02f;
  static inline float fixedTime_ = 0;
  static inline float timeScale_ = 1.0f;
  static inline long frameCount_ = 0;
};

}  // namespace engine
