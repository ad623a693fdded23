#pragma once
// ParticleSystem: an emitter's play state on the engine clock (no particles are simulated).
// The system's own time advances by scaled frame time × main.simulationSpeed while it plays;
// a system that does not loop stops by itself when its time reaches main.duration.
#include "host/engine/core/component.h"

namespace engine {

class ParticleSystem;

// The main module: a view of the system's settings (as the engine hands it out by value).
class ParticleMainModule {
 public:
  explicit ParticleMainModule(ParticleSystem* system) : system_(system) {}
  float duration() const;
  // Seconds > 0; other values are refused (error log).
  void setDuration(float v);
  bool loop() const;
  void setLoop(bool v);
  float simulationSpeed() const;
  // >= 0; negative values are refused (error log).
  void setSimulationSpeed(float v);
  bool playOnAwake() const;
  void setPlayOnAwake(bool v);
  float startLifetime() const;
  void setStartLifetime(float v);

 private:
  ParticleSystem* system_;
};

class ParticleSystem : public Component {
 public:
  // Registers the type by name (once; engine_types.h calls it at start-up).
  static bool RegisterType();
  ParticleSystem();
  ~ParticleSystem() override;
  ParticleMainModule main() { return ParticleMainModule(this); }

  bool isPlaying() const;
  bool isPaused() const;
  bool isStopped() const;
  bool isEmitting() const { return isPlaying(); }
  // The system's time in seconds (wraps at duration when looping).
  float time() const;
  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true);
  // Stop and rewind to time 0.
  void Clear(bool withChildren = true);

 private:
  friend class ParticleMainModule;
  static const bool registered_;
  double Elapsed() const;
  void Fold();  // brings accumulated_ up to now
  template <class F>
  void ForTree(bool withChildren, F&& f);
  float duration_ = 5.0f, simulationSpeed_ = 1.0f, startLifetime_ = 5.0f;
  bool loop_ = true, playOnAwake_ = true;
  enum class State { Stopped, Playing, Paused } state_ = State::Stopped;
  double accumulated_ = 0;  // system seconds at clock_
  double clock_ = 0;        // engine time of the last fold
};

}  // namespace engine
