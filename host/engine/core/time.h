#pragma once
// Time: the frame clock. Engine::Step advances it; nothing in the frame logic reads the wall
// clock directly.
//
// Two modes: simulated (the default here, tests and --fixed-step: realtimeSinceStartup advances
// by each frame's unscaled dt) and real time (the player: realtimeSinceStartup reads a steady
// clock; Engine::StepRealTime measures dt). Values are float like the engine's; the *AsDouble
// getters keep full precision.

namespace engine {

class Time {
 public:
  // Scaled time at the start of this frame (in FixedUpdate: the fixed-step time).
  static float time();
  static double timeAsDouble();
  // Scaled duration of this frame (in FixedUpdate: fixedDeltaTime).
  static float deltaTime();
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  static float unscaledDeltaTime();
  static float fixedTime();
  static float fixedDeltaTime();
  // Values <= 0 are refused (error log); a step shorter than the shortest below is the shortest.
  static constexpr float kMinimumFixedDeltaTime = 0.0001f;
  static void setFixedDeltaTime(float seconds);
  static float fixedUnscaledDeltaTime();
  // Upper bound of a frame's dt (default 1/3 s); also bounds the fixed steps of one frame.
  static float maximumDeltaTime();
  static void setMaximumDeltaTime(float seconds);
  static float timeScale();
  // Values outside 0 to 100 are refused (error log).
  static constexpr float kMaximumTimeScale = 100.0f;
  static void setTimeScale(float scale);
  // Frames started so far (1 during the first Step).
  static int frameCount();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  // True while FixedUpdate runs.
  static bool inFixedTimeStep();

  // Mode switch (Engine::Reset goes back to simulated).
  static bool realTimeMode();
  static void setRealTimeMode(bool realTime);
};

}  // namespace engine
