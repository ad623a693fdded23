// Particle system play state on the engine clock.
#include <gtest/gtest.h>

#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/media/particle_system.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

using ParticlesTest = testing::CoreTest;

// Runs particle systems on the engine clock and checks their time and play state, alone and with a
// child system. Each frame adds its length times the simulation speed, so a change of speed
// affects only the time still to come.
TEST_F(ParticlesTest, SimulationSpeedDrivesTheSystemClock) {
  auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
  ps->main().setLoop(false);
  ps->main().setDuration(1.0f);
  EXPECT_TRUE(ps->isStopped());
  ps->Play();
  Frames(2, 0.25f);
  EXPECT_NEAR(ps->time(), 0.5f, 1e-5f);
  ps->main().setSimulationSpeed(2.0f);  // the rest runs twice as fast
  // 0.2 s at speed 2 adds 0.4 to the 0.5 already run.
  Frames(1, 0.2f);
  EXPECT_NEAR(ps->time(), 0.9f, 1e-5f);
  EXPECT_TRUE(ps->isPlaying());
  // Another 0.2 would reach 1.1, so the system stops and its time is held at the duration of 1.
  Frames(1, 0.1f);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FLOAT_EQ(ps->time(), 1.0f);

  // A negative speed is refused with an error and the old value stays; it is not clamped to 0.
  ps->main().setSimulationSpeed(-1);
  EXPECT_EQ(ps->main().simulationSpeed(), 2.0f);
  EXPECT_EQ(Count(LogType::Error), 1u);
}

TEST_F(ParticlesTest, PauseStopClearAndChildren) {
  auto* root = GameObject::Create("fx");
  auto* ps = root->AddComponent<ParticleSystem>();
  auto* child = GameObject::Create("sub");
  child->transform()->SetParent(root->transform());
  auto* sub = child->AddComponent<ParticleSystem>();
  // Play, Pause and Stop reach child systems unless false is passed.
  ps->Play();
  EXPECT_TRUE(sub->isPlaying());
  Frames(1, 0.25f);
  ps->Pause(false);
  EXPECT_TRUE(ps->isPaused());
  EXPECT_TRUE(sub->isPlaying());
  Frames(1, 0.25f);
  EXPECT_NEAR(ps->time(), 0.25f, 1e-5f);
  ps->Play(false);
  Frames(1, 0.25f);
  // The paused frame adds nothing: 0.25 before it and 0.25 after.
  EXPECT_NEAR(ps->time(), 0.5f, 1e-5f);
  ps->Stop();
  EXPECT_FALSE(sub->isPlaying());
  ps->Clear();
  EXPECT_EQ(ps->time(), 0.0f);
  // Looping systems keep playing and wrap.
  ps->Play(false);
  Frames(24, 0.25f);  // 6 s of a 5 s loop
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_NEAR(ps->time(), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
