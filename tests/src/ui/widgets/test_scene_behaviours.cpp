// The camera, transform, effect and lifetime behaviours: the placements, the ring's turn and
// shading, the counts, and the fades, slides and lifetimes on the frame clock.
#include <gtest/gtest.h>

#include <cmath>

#include "host/engine/core/time.h"
#include "host/engine/math/random.h"
#include "host/engine/assets/audio_clip.h"
#include "host/engine/ui/renderer.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/ui/widgets/child_ring.h"
#include "src/ui/widgets/effect_behaviours.h"
#include "src/ui/widgets/transform_behaviours.h"
#include "tests/src/ui/widgets/widgets_fixture.h"

namespace shell::testing {
namespace {

using SceneBehavioursTest = WidgetsFixture;

// Places camera, transform, effect and lifetime components in a small scene, steps the clock and
// checks the resulting positions, colours, counts and lifetimes. Fields are set before the first
// frame, because several components read them when they start. Frame moves time on by a quarter of
// a second, and tests that need another pace call Engine::Step themselves. Injected axes and
// touches stay in force until changed, so the order of input and steps matters. The fixture
// gathers log lines and errors, which show when a component started badly.
float Wrap(float degrees) {
  // The result lies above -180 and up to 180. fmod keeps the sign and stays within one turn, so
  // one correction is enough: 270 becomes -90, and -180 becomes 180.
  float d = std::fmod(degrees, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

TEST_F(SceneBehavioursTest, OrbitPlacerSitsOnItsOrbitAndLooksAtTheOrigin) {
  auto* placer = engine::GameObject::Create("Eye")->AddComponent<OrbitPlacer>();
  Frame();  // Start applies the defaults: 40 degrees up, 45 round, divisor 1
  const engine::Vector3 p = placer->transform()->position();
  // The height is 1 / divisor = 1, and the distance from the vertical axis is 1 / tan 40° = 1.192.
  // At 45 degrees round, x and z each get 1.192 × 0.707 = 0.843, with z negative.
  EXPECT_NEAR(p.x, 0.843, 1e-3);
  EXPECT_NEAR(p.y, 1, 1e-6);
  EXPECT_NEAR(p.z, -0.843, 1e-3);
  const engine::Vector3 look = placer->transform()->forward();
  const engine::Vector3 toOrigin = (engine::Vector3() - p).normalized();
  // Both vectors have unit length, so a dot product of 1 means that they point the same way.
  EXPECT_NEAR(engine::Vector3::Dot(look, toOrigin), 1, 1e-5);

  placer->distanceDivisor = 2;
  placer->Apply();
  EXPECT_NEAR(placer->transform()->position().y, 0.5, 1e-6);
  // The tangent of 0 is 0, so a plain division by it would not give a finite position.
  placer->elevation = 0;  // on the horizon: far away, but a number
  placer->Apply();
  const engine::Vector3 far = placer->transform()->position();
  EXPECT_TRUE(std::isfinite(far.x) && std::isfinite(far.z));
}

TEST_F(SceneBehavioursTest, ChildRingTurnsToTheSelectedChildAndShadesByDepth) {
  auto* ring = engine::GameObject::Create("Ring")->AddComponent<ChildRing>();
  auto* container = engine::GameObject::Create("Container");
  ring->container = container;
  for (int i = 0; i < 12; ++i) {
    auto* child = engine::GameObject::Create("Child" + std::to_string(i));
    child->transform()->SetParent(container->transform(), false);
    // The depths rise by 0.75 per child, which puts child 2 at 1.5, child 4 at 3 and child 11 at
    // 8.25.
    child->transform()->setLocalPosition({0, 0, static_cast<float>(i) * 0.75f});
    auto* sprite = engine::GameObject::Create("Sprite");
    sprite->transform()->SetParent(child->transform(), false);
    auto* r = sprite->AddComponent<engine::SpriteRenderer>();
    r->setColor(engine::Color(1, 1, 1, 0.5f));
    sprite->SetActive(i != 5);  // inactive renderers are shaded too
  }
  ring->selectedIndex = 0;
  Frame();  // Start: the reference depth is child 0's z
  EXPECT_FLOAT_EQ(ring->referenceDepth, 0);
  // Twelve children share a full turn: 360 / 12 = 30.
  EXPECT_FLOAT_EQ(ring->StepAngle(), 30);

  ring->Select(3);
  // Child 3 is three steps round, 3 × 30 = 90. The children turn back by the same angle, so they
  // keep their facing while the container turns.
  EXPECT_NEAR(Wrap(container->transform()->localEulerAngles().y), 90, 1e-3);
  for (engine::Transform* child : container->transform()->children())
    EXPECT_NEAR(Wrap(child->localEulerAngles().y), -90, 1e-3);
  EXPECT_EQ(ring->selectedIndex, 3);

  // Brightness by world depth distance from the reference: 1.5 → half, 3 or more → black.
  ring->SetAngle(0);
  // At angle 0 a child's world depth is its local z again. Child 2 gets 1 - 1.5 / 3 = 0.5, child 4
  // reaches black at exactly 3, and child 11 must stop at 0 rather than go negative.
  struct Shade {
    int child;
    float grey;
  } shades[] = {{0, 1}, {2, 0.5f}, {4, 0}, {5, 0}, {11, 0}};
  for (const Shade& s : shades) {
    // The true argument includes inactive objects, without which child 5's renderer would not be
    // found.
    auto* r = container->transform()->GetChild(s.child)->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
    EXPECT_NEAR(r->color().r, s.grey, 1e-5) << s.child;
    EXPECT_NEAR(r->color().g, s.grey, 1e-5) << s.child;
    EXPECT_FLOAT_EQ(r->color().a, 0.5f) << s.child;  // alpha untouched
  }

  ring->ShowCount(2.5f);
  // A child shows while its index is below the count, so 2.5 shows children 0, 1 and 2.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(container->transform()->GetChild(i)->gameObject()->activeSelf(), i < 3) << i;
}

TEST_F(SceneBehavioursTest, ChildRingStartsWithASelectionOutsideItsChildrenAndWithNone) {
  auto* empty = engine::GameObject::Create("Empty");
  auto* ring = engine::GameObject::Create("Ring")->AddComponent<ChildRing>();
  ring->container = empty;
  // With no children there is no valid index to clamp to and no count to divide by, so starting
  // must pass without an error and the step angle is 0.
  ring->selectedIndex = 7;
  Frame();
  EXPECT_TRUE(errors.empty());
  EXPECT_FLOAT_EQ(ring->StepAngle(), 0);
  auto* child = engine::GameObject::Create("Only");
  child->transform()->SetParent(empty->transform(), false);
  child->transform()->setLocalPosition({0, 0, 2});
  auto* ring2 = engine::GameObject::Create("Ring2")->AddComponent<ChildRing>();
  // The second ring uses the same container, which by now holds one child at depth 2. Index 7
  // becomes 0, and that child's depth becomes the reference.
  ring2->container = empty;
  ring2->selectedIndex = 7;  // clamped to the last child
  Frame();
  EXPECT_TRUE(errors.empty());
  EXPECT_FLOAT_EQ(ring2->referenceDepth, 2);
}

TEST_F(SceneBehavioursTest, FollowerMixerRotatorAndPlanarAxes) {
  auto* target = engine::GameObject::Create("Target");
  target->transform()->setPosition({5, 0, 0});
  auto* follower = engine::GameObject::Create("Follower")->AddComponent<TargetFollower>();
  follower->transform()->setPosition({1, 1, 0});
  follower->target = target->transform();
  // This frame lets the follower take its offset from the target, (1, 1, 0) - (5, 0, 0) = (-4, 1,
  // 0). With the target at (10, 2, 0) it then lands on (6, 3, 0).
  Frame();
  target->transform()->setPosition({10, 2, 0});
  Frame();
  const engine::Vector3 f = follower->transform()->position();
  EXPECT_NEAR(f.x, 6, 1e-5);
  EXPECT_NEAR(f.y, 3, 1e-5);

  auto* moved = engine::GameObject::Create("Moved");
  moved->transform()->setLocalPosition({7, 7, 7});
  auto* mixer = engine::GameObject::Create("Mixer")->AddComponent<ClipOffsetMixer>();
  mixer->target = moved->transform();
  Frame();
  EXPECT_EQ(moved->transform()->localPosition(), engine::Vector3(7, 7, 7));  // nothing queued
  // The queued vectors are summed and the sum replaces the local position. The result is (1, 2,
  // 0), not (8, 9, 7), and the queue is empty afterwards.
  mixer->AddVector(1, 0, 0);
  mixer->AddVector(0, 2, 0);
  Frame();
  EXPECT_EQ(moved->transform()->localPosition(), engine::Vector3(1, 2, 0));
  EXPECT_EQ(mixer->queuedCount(), 0);
  // Ids may repeat, and removing one takes out its first occurrence only: 4, 5, 4 becomes 5, 4.
  mixer->AddId(4);
  mixer->AddId(5);
  mixer->AddId(4);
  mixer->RemoveId(4);
  EXPECT_EQ(mixer->ids, (std::vector<int>{5, 4}));
  // Spawning places an instance under the mixer (keeping its world position) and starts its
  // sampler with the mixer, the id and the two numbers.
  auto* clip = engine::GameObject::CreateTemplate("Clip");
  mixer->prefab = clip;
  mixer->transform()->setPosition({3, 0, 0});
  std::string started;
  ClipOffsetMixer::samplerStarter() = [&](engine::GameObject* go, ClipOffsetMixer* m, int id, float a, float b) {
    started = go->name() + " " + std::to_string(m == mixer) + " " + std::to_string(id) + " " +
              std::to_string(static_cast<int>(a)) + " " + std::to_string(static_cast<int>(b));
  };
  engine::GameObject* spawned = mixer->Spawn(9, 1, 2);
  // The starter is shared by all mixers and holds references to this test's locals, so it is
  // cleared as soon as the spawn is done.
  ClipOffsetMixer::samplerStarter() = nullptr;
  EXPECT_EQ(started, "Clip(Clone) 1 9 1 2");
  EXPECT_EQ(spawned->transform()->parent(), mixer->transform());
  // The clip stays at world x = 0 under a mixer at x = 3, so its local x is -3. Spawning also
  // appends its id to the list.
  EXPECT_NEAR(spawned->transform()->localPosition().x, -3, 1e-5);
  EXPECT_EQ(mixer->ids, (std::vector<int>{5, 4, 9}));

  auto* still = engine::GameObject::Create("Still")->AddComponent<Rotator>();
  still->speed = {0, 90, 0};
  // With this mode the speed has no effect; the other rotator has the same speed and the default
  // mode, and turns 2 × 0.25 × 90 = 45 degrees.
  still->spaceMode = 2;
  auto* turning = engine::GameObject::Create("Turning")->AddComponent<Rotator>();
  turning->speed = {0, 90, 0};
  Frame(2);  // two frames of 0.25 s at 90 degrees per second
  EXPECT_NEAR(Wrap(still->transform()->eulerAngles().y), 0, 1e-4);
  EXPECT_NEAR(Wrap(turning->transform()->eulerAngles().y), 45, 1e-3);

  auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
  // The axes component is not given a camera, so it has to find this one by itself.
  camera->gameObject()->setTag("MainCamera");
  camera->transform()->setRotation(engine::Quaternion::Euler(30, 90, 0));
  auto* axes = engine::GameObject::Create("Axes")->AddComponent<CameraPlanarAxes>();
  Frame();
  EXPECT_NEAR(axes->planarRight.x, 0, 1e-5);
  // A yaw of 90 turns the right axis from +x to -z, and the pitch does not change it.
  EXPECT_NEAR(axes->planarRight.z, -1, 1e-5);
  EXPECT_NEAR(axes->planarUp.y, 0, 1e-6);
  // Flattening the up axis at a pitch of 30 leaves a length of sin 30° = 0.5, so a length of 1
  // shows that it is normalised again.
  EXPECT_NEAR(axes->planarUp.magnitude(), 1, 1e-5);
  camera->transform()->setRotation(engine::Quaternion::Euler(90, 0, 0));  // up points along z only
  axes->Refresh();
  EXPECT_NEAR(axes->planarUp.magnitude(), 1, 1e-5);
}

TEST_F(SceneBehavioursTest, CameraZoomNarrowsAndStopsAtASmallPositiveSize) {
  auto* camera = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
  camera->setFieldOfView(60);
  auto* control = camera->gameObject()->AddComponent<CameraOrbitZoom>();
  control->camera = camera;
  engine::InputInjection::SetAxis("Mouse ScrollWheel", 0.1f);
  Frame();
  // A scroll of 0.1 takes off one degree, so the scroll of 100 below would go far past zero
  // without a lower limit.
  EXPECT_NEAR(camera->fieldOfView(), 59, 1e-4);
  engine::InputInjection::SetAxis("Mouse ScrollWheel", 100);
  Frame();
  EXPECT_GT(camera->fieldOfView(), 0);
  camera->setOrthographic(true);
  camera->setOrthographicSize(5);
  // The scroll axis still reads 100 here, which drives the orthographic size from 5 down to its
  // minimum.
  Frame();
  EXPECT_FLOAT_EQ(camera->orthographicSize(), CameraOrbitZoom::kMinimumZoom);
  // The scroll is set back to 0 so that the last frame tests the sideways move alone.
  engine::InputInjection::SetAxis("Mouse ScrollWheel", 0);
  engine::InputInjection::SetAxis("Horizontal", 1);
  Frame();
  EXPECT_NEAR(camera->transform()->position().x, 0.1, 1e-5);
}

TEST_F(SceneBehavioursTest, LightFadesOutInItsSecondsAndLosesItsLight) {
  for (bool remove : {true, false}) {
    auto* go = engine::GameObject::Create("Flash");
    auto* light = go->AddComponent<engine::Light>();
    light->setIntensity(2);
    auto* fade = go->AddComponent<LightFadeOut>();
    fade->removeWhenDark = remove;
    // The fade lasts 0.2 s, so a step of 0.05 s takes off a quarter of the starting 2: 1.5, 1,
    // 0.5, then 0.
    engine::Engine::Step(0.05f);  // Start (the start intensity is 2), then the first step
    EXPECT_NEAR(light->intensity(), 1.5, 1e-5);
    engine::Engine::Step(0.05f);
    engine::Engine::Step(0.05f);
    EXPECT_NEAR(light->intensity(), 0.5, 1e-5);
    EXPECT_NE(go->GetComponent<engine::Light>(), nullptr);
    engine::Engine::Step(0.05f);  // 0.2 s: dark, and the light goes at the end of that frame
    EXPECT_EQ(go->GetComponent<engine::Light>() == nullptr, remove) << remove;
    if (!remove) {
      EXPECT_LE(light->intensity(), 1e-5);
    }
  }
  auto* dark = engine::GameObject::Create("NoLight")->AddComponent<LightFadeOut>();
  // Three frames, so that a message repeated every frame would give more than one line.
  Frame(3);
  ASSERT_EQ(lines.size(), 1u);  // logged once at start
  EXPECT_NE(lines[0].find("NoLight"), std::string::npos);
  EXPECT_TRUE(dark != nullptr && errors.empty());
}

TEST_F(SceneBehavioursTest, OneShotAudioLivesWhileItsSoundPlays) {
  // A Ref tests false once its object is destroyed, which is how the checks below see the
  // lifetimes end.
  engine::Ref<engine::GameObject> silent = engine::GameObject::Create("Silent");
  silent->AddComponent<engine::AudioSource>();
  silent->AddComponent<OneShotAudio>();
  engine::Ref<engine::GameObject> playing = engine::GameObject::Create("Playing");
  auto* source = playing->AddComponent<engine::AudioSource>();
  // The clip is 44100 × 60 samples at 44100 per second. A minute of sound cannot run out during
  // this test, so only Stop ends it.
  source->setClip(engine::AudioClip::Create("boom", 44100 * 60, 1, 44100));
  source->Play();
  playing->AddComponent<OneShotAudio>();
  Frame();
  EXPECT_FALSE(silent);  // no sound: gone at its first frame
  EXPECT_TRUE(playing);
  source->Stop();
  Frame();
  EXPECT_FALSE(playing);
}

TEST_F(SceneBehavioursTest, RandomPitchStaysWithinItsRange) {
  // Fifty voices give the random pitch many chances to leave its range; the small margin in the
  // checks allows for float rounding.
  for (int i = 0; i < 50; ++i) {
    auto* go = engine::GameObject::Create("Voice");
    go->AddComponent<engine::AudioSource>();
    go->AddComponent<RandomPitch>();
  }
  Frame();
  for (auto* s : engine::GameObject::FindObjectsOfType<engine::AudioSource>()) {
    EXPECT_GE(s->pitch(), 0.9f - 1e-6f);
    EXPECT_LE(s->pitch(), 1.1f + 1e-6f);
  }
  engine::GameObject::Create("Mute")->AddComponent<RandomPitch>();
  Frame();
  EXPECT_EQ(errors.size(), 1u);  // the start message fails without an AudioSource
}

TEST_F(SceneBehavioursTest, MaterialInstanceCopiesTheImageMaterialOnce) {
  auto* go = Rect("Both", {10, 10})->gameObject();
  auto* image = go->AddComponent<engine::Image>();
  // The object is inactive while the component is added, so the copy is made when it is activated,
  // with the image already there.
  go->SetActive(false);
  auto* text = engine::GameObject::Create("T")->AddComponent<engine::Text>();
  auto* instance = go->AddComponent<MaterialInstance>();
  go->SetActive(true);
  engine::Material* copy = instance->materialInstance.get();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(image->material(), copy);
  // A repeated call must keep the first copy, or the image and the component could end up with
  // different materials.
  instance->EnsureInstance();
  EXPECT_EQ(instance->materialInstance.get(), copy);
  EXPECT_NE(text->material(), copy);

  auto* swap = Rect("Swap", {10, 10})->gameObject();
  auto* swapped = swap->AddComponent<engine::Image>();
  swap->AddComponent<ShaderSwapper>();
  Frame();
  ASSERT_NE(swapped->material(), nullptr);
  EXPECT_EQ(swapped->material()->shader(), engine::Shader::Find("UI/Default"));
}

TEST_F(SceneBehavioursTest, ClickSlideRestoresAfterTheLastSlideOnly) {
  auto* rt = Rect("Slider", {50, 50});
  rt->setLocalPosition({10, 20, 0});
  auto* button = rt->gameObject()->AddComponent<engine::Button>();
  rt->gameObject()->AddComponent<ClickSlideEffect>();
  Frame();
  button->onClick().Invoke();
  Frame(2);  // half a second in
  const float mid = rt->localPosition().x;
  EXPECT_GT(mid, 10);
  // This click comes 0.5 s after the first. Three more frames reach 1.25 s, past the first slide's
  // end at 1 s but before the second's at 1.5 s, and the last two frames pass that as well.
  button->onClick().Invoke();  // overlaps: the first slide stops, the second carries on
  Frame(3);
  EXPECT_GT(rt->localPosition().x, 10);  // the first slide's second has passed: not restored
  Frame(2);
  EXPECT_EQ(rt->localPosition(), engine::Vector3(10, 20, 0));
  EXPECT_EQ(kits::DOTween::TotalActiveTweens(), 0);
}

TEST_F(SceneBehavioursTest, TouchesSpawnEffectsThatGoAway) {
  auto* camera = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
  auto* prefab = engine::GameObject::CreateTemplate("Spark");
  auto* parent = engine::GameObject::Create("Effects");
  auto* spawner = engine::GameObject::Create("Spawner")->AddComponent<TouchSpawnEffect>();
  spawner->camera = camera;
  spawner->effectPrefab = prefab;
  spawner->parent = parent;
  Frame();
  engine::InputInjection::TouchBegin(0, {100, 100});
  engine::InputInjection::TouchBegin(1, {300, 200});
  engine::Engine::Step(0.5f);
  EXPECT_EQ(parent->transform()->childCount(), 2);
  // The spawner sets this scale on the new instance, since the template was left at its default.
  EXPECT_EQ(parent->transform()->GetChild(0)->localScale(), engine::Vector3(80, 80, 1));
  engine::Engine::Step(0.5f);
  EXPECT_EQ(parent->transform()->childCount(), 4);  // resting fingers spawn every frame
  engine::InputInjection::TouchEnd(0);
  engine::InputInjection::TouchEnd(1);
  engine::Engine::Step(0.5f);  // the ended touches still count this frame
  // The last two effects spawn in the step before, so these four steps give them 2 s without
  // touches, enough for every effect to be gone.
  for (int i = 0; i < 4; ++i) engine::Engine::Step(0.5f);
  EXPECT_EQ(parent->transform()->childCount(), 0);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace shell::testing
