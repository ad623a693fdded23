/*
 * Derives a particle system's play state and time from the engine clock, with no per-frame update.
 * Elapsed time is a stored total plus, while playing, the clock time since the last fold
 * multiplied by the speed. Whatever changes the speed or leaves the playing state must fold first,
 * or time already played would be recounted or lost. The main module writes straight into the
 * system it points to.
 */
#include "host/engine/media/particle_system.h"

#include <cmath>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"

namespace engine {

bool ParticleSystem::RegisterType() {
  static const bool once = [] {
    TypeRegistry::Instance()
        .Register<ParticleSystem, Component>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration_)
        .Field("loop", &ParticleSystem::loop_)
        .Field("simulationSpeed", &ParticleSystem::simulationSpeed_)
        .Field("playOnAwake", &ParticleSystem::playOnAwake_)
        .Field("startLifetime", &ParticleSystem::startLifetime_);
    return true;
  }();
  return once;
}
const bool ParticleSystem::registered_ = ParticleSystem::RegisterType();

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

float ParticleMainModule::duration() const { return system_->duration_; }
void ParticleMainModule::setDuration(float v) {
  // Written as a negated comparison so that NaN is refused too; time() relies on a non-zero
  // duration for its fmod.
  if (!(v > 0)) {
    Debug::LogError("ParticleSystem duration must be greater than 0");
    return;
  }
  system_->Fold();
  system_->duration_ = v;
}
bool ParticleMainModule::loop() const { return system_->loop_; }
void ParticleMainModule::setLoop(bool v) {
  system_->Fold();
  system_->loop_ = v;
}
float ParticleMainModule::simulationSpeed() const { return system_->simulationSpeed_; }
void ParticleMainModule::setSimulationSpeed(float v) {
  if (!(v >= 0)) {
    Debug::LogError("ParticleSystem simulationSpeed must not be negative");
    return;
  }
  // Banks the time played at the old speed. Two seconds at speed 1, then one at speed 3, make 2 +
  // 3 = 5; without the fold all three would count at speed 3, giving 9.
  system_->Fold();
  system_->simulationSpeed_ = v;
}
bool ParticleMainModule::playOnAwake() const { return system_->playOnAwake_; }
void ParticleMainModule::setPlayOnAwake(bool v) { system_->playOnAwake_ = v; }
float ParticleMainModule::startLifetime() const { return system_->startLifetime_; }
void ParticleMainModule::setStartLifetime(float v) { system_->startLifetime_ = v; }

double ParticleSystem::Elapsed() const {
  if (state_ != State::Playing) return accumulated_;
  return accumulated_ + (Time::timeAsDouble() - clock_) * simulationSpeed_;
}

void ParticleSystem::Fold() {
  accumulated_ = Elapsed();
  clock_ = Time::timeAsDouble();
}

bool ParticleSystem::isPlaying() const {
  if (state_ != State::Playing) return false;
  if (gameObject() && !gameObject()->activeInHierarchy()) return false;
  // A non-looping system that has run out keeps state_ at Playing; its end is seen here by
  // comparing times.
  return loop_ || Elapsed() < duration_;
}
bool ParticleSystem::isPaused() const { return state_ == State::Paused; }
bool ParticleSystem::isStopped() const { return !isPlaying() && !isPaused(); }

float ParticleSystem::time() const {
  double e = Elapsed();
  // Elapsed() itself is not wrapped or capped: 12 seconds with duration 5 reads as 2 when looping
  // and 5 when not.
  if (loop_) return static_cast<float>(std::fmod(e, duration_));
  return static_cast<float>(std::min<double>(e, duration_));
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    // Each system is judged by its own state, so a child already playing is not restarted. A
    // finished one fails isPlaying() and starts over from 0.
    if (p.state_ == State::Playing && p.isPlaying()) return;
    if (p.state_ != State::Paused) p.accumulated_ = 0;
    p.state_ = State::Playing;
    // Restarting the clock here keeps the time spent paused or stopped out of Elapsed().
    p.clock_ = Time::timeAsDouble();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    if (p.state_ != State::Playing) return;
    // Must come before the state change, because Elapsed() ignores the running clock once the
    // state is not Playing.
    p.Fold();
    p.state_ = State::Paused;
  });
}

void ParticleSystem::Stop(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    // Keeps the time reached, so time() still reports it after stopping; Clear sets it to 0
    // instead.
    p.Fold();
    p.state_ = State::Stopped;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    p.state_ = State::Stopped;
    p.accumulated_ = 0;
  });
}

}  // namespace engine
