// The small test behaviours and holders: the cache run, the identifier resolver, the wave sampler,
// the alpha toggle and the type check.
#include <gtest/gtest.h>

#include <cmath>

#include "host/engine/ui/image.h"
#include "host/engine/ui/selectable.h"
#include "host/kits/object_identifier.h"
#include "src/assets/names.h"
#include "src/debug/collection_test.h"
#include "src/debug/empty_test_behaviour.h"
#include "src/debug/object_finder_test.h"
#include "src/debug/test_records.h"
#include "src/debug/toggle_alpha_test.h"
#include "src/debug/wave_motion.h"
#include "tests/src/debug/console_fixture.h"

namespace shell::testing {
namespace {

using engine::GameObject;
using engine::LogType;

class SmallBehavioursTest : public ConsoleTest {};

// The component does its whole run within one frame and reports each step through the log, so the
// test compares all Log messages in order. One extra or missing Log message fails it.
TEST_F(SmallBehavioursTest, CollectionTestWalksTheCacheFromLeastToMostRecent) {
  GameObject::Create("Cache")->AddComponent<CollectionTest>();
  Frames(1);
  std::vector<std::string> lines;
  for (const auto& l : Logs(LogType::Log)) lines.push_back(l.message);
  // Builds one expected state line: the prefix, then each key followed by the separator, so the
  // last key has a trailing separator too.
  auto state = [](std::initializer_list<const char*> keys) {
    std::string s = debug::kCacheStatePrefix;
    for (const char* k : keys) s += std::string(k) + assets::kLruSeparator;
    return s;
  };
  const std::string count = debug::kCacheCountPrefix;
  // Five slots are listed from the start, but the count leaves out placeholders: 0 before the
  // first key, 4 after k1 to k4. The look-up moves k1 to the end, so k6 pushes out k2 instead; k3
  // is later moved to the end the same way, so k7 pushes out k4. In the last line k8's slot has
  // gone to the front, the place that is reused next.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       count + "0",
                       state({"1", "2", "3", "4", "k1"}),  // new slots hold placeholder keys
                       state({"2", "3", "4", "k1", "k2"}),
                       state({"3", "4", "k1", "k2", "k3"}),
                       state({"4", "k1", "k2", "k3", "k4"}),
                       count + "4",
                       state({"k1", "k2", "k3", "k4", "k5"}),
                       state({"k2", "k3", "k4", "k5", "k1"}),  // a look-up makes k1 the newest
                       state({"k3", "k4", "k5", "k1", "k6"}),
                       state({"k4", "k5", "k1", "k6", "k3"}),
                       state({"k5", "k1", "k6", "k3", "k7"}),
                       state({"k1", "k6", "k3", "k7", "k8"}),
                       state({"k8", "k1", "k6", "k3", "k7"}),  // a removed key's slot is reused first
                   }));
}

TEST_F(SmallBehavioursTest, ObjectFinderCapturesAndResolvesIdentifiers) {
  // A null id adds no ObjectIdentifier at all, which differs from a component holding an empty id.
  auto make = [](const char* name, const char* id) {
    GameObject* go = GameObject::Create(name);
    if (id) go->AddComponent<kits::ObjectIdentifier>()->id = id;
    return go;
  };
  GameObject* a = make("A", "id-a");
  GameObject* b = make("B", "id-b");
  GameObject* plain = make("Plain", nullptr);
  GameObject* host = GameObject::Create("Finder");
  auto* finder = host->AddComponent<ObjectFinderTest>();
  EXPECT_EQ(finder->data.numbers, TestData::kNumbers);
  finder->target = a;
  finder->pairs[0].object = b;
  finder->pairs[1].object = plain;
  // Capturing copies identifiers from the referenced objects into the text fields. Plain has no
  // identifier component, so its pair ends up with empty text.
  host->SendMessage(debug::kCaptureIdsMessage);
  EXPECT_EQ(finder->targetId, "id-a");
  EXPECT_EQ(finder->pairs[0].id, "id-b");
  EXPECT_EQ(finder->pairs[1].id, "");

  struct Case {
    const char* targetId;
    GameObject* before;
    GameObject* after;
  };
  // Each row gives the identifier to resolve, the target set beforehand and the target expected
  // afterwards. The second row shows that a match replaces a target already set.
  const Case cases[] = {
      {"id-a", nullptr, a},
      {"id-b", a, b},
      {"", plain, plain},         // an empty identifier leaves the target as it was
      {"no-such-id", plain, plain},  // so does one that matches nothing
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.targetId);
    finder->targetId = k.targetId;
    finder->target = k.before;
    // Both pairs are reset in each round, so a result left from the previous round can't pass for
    // a new one. Their id texts still come from the capture above.
    finder->pairs[0].object = nullptr;
    finder->pairs[1].object = a;
    host->SendMessage(debug::kResolveIdsMessage);
    EXPECT_EQ(finder->target.get(), k.after);
    EXPECT_EQ(finder->pairs[0].object.get(), b);
    EXPECT_EQ(finder->pairs[1].object.get(), a);  // no identifier text: unchanged
  }
  // Without a target nothing is captured.
  finder->target = nullptr;
  // The last case assigned "no-such-id", so the empty text expected here means a capture without a
  // target does not keep the old identifier.
  host->SendMessage(debug::kCaptureIdsMessage);
  EXPECT_EQ(finder->targetId, "");
  EXPECT_EQ(Count(LogType::Error), 0u);
}

TEST_F(SmallBehavioursTest, WaveMotionSumsThreePlaneWaves) {
  const float half = 3.14159265f / 2;
  struct Case {
    float frequency, amplitude;
    engine::Vector2 p;
    float height;
  };
  // The expected heights follow amplitude * (sin(f*x) + sin(f*y) + sin(f*(x+y)*0.7071)): one wave
  // along each axis and one along the diagonal. For the second row that is 2 * (1 + 0 +
  // sin(1.1107)), about 3.79.
  const Case cases[] = {
      {1, 1, {0, 0}, 0},
      {1, 2, {half, 0}, 2 * (1 + std::sin(half * 0.70710678f))},
      {1, 1, {0, half}, 1 + std::sin(half * 0.70710678f)},
      {2, 1, {half, half}, std::sin(3.14159265f) + std::sin(2 * half * 1.41421356f) + std::sin(3.14159265f)},
  };
  // The tolerance absorbs the rounded pi and float arithmetic; sin(3.14159265f) is not exactly
  // zero.
  for (const Case& k : cases) EXPECT_NEAR(WaveMotion::WaveHeight(k.frequency, k.amplitude, k.p), k.height, 1e-4f);

  auto* wave = GameObject::Create("Wave")->AddComponent<WaveMotion>();
  wave->frequency = 1;
  wave->amplitude = 1;
  wave->spacing = half;
  wave->scale = 2;
  Frames(1);
  // The first sample matches the origin, where all three waves are zero. The other two match
  // points one spacing away along either axis; the formula treats both axes alike, so they are
  // equal: scale 2 times 1.896, about 3.79.
  const float side = 2 * (1 + std::sin(half * 0.70710678f));
  EXPECT_NEAR(wave->result.x, 0, 1e-4f);
  EXPECT_NEAR(wave->result.y, side, 1e-4f);
  EXPECT_NEAR(wave->result.z, side, 1e-4f);
}

TEST_F(SmallBehavioursTest, ToggleAlphaTestHidesTheGraphicWhileOn) {
  GameObject* go = GameObject::Create("Toggle");
  auto* image = go->AddComponent<engine::Image>();
  auto* toggle = go->AddComponent<engine::Toggle>();
  toggle->setTargetGraphic(image);
  // Switched on before ToggleAlphaTest is added, so the first frame has to apply a state that was
  // already set, not react to a change.
  toggle->setIsOn(true);
  go->AddComponent<ToggleAlphaTest>();
  Frames(1);
  EXPECT_EQ(image->color().a, 0.0f);
  // No frame runs between the switch and the check, so the alpha must follow within the setIsOn
  // call itself. Full opacity is 255 here, not 1.
  toggle->setIsOn(false);
  EXPECT_EQ(image->color().a, 255.0f);
  toggle->setIsOn(true);
  EXPECT_EQ(image->color().a, 0.0f);
  // A toggle without a graphic, and no toggle at all: nothing happens.
  GameObject* bare = GameObject::Create("Bare");
  bare->AddComponent<engine::Toggle>();
  bare->AddComponent<ToggleAlphaTest>();
  GameObject::Create("None")->AddComponent<ToggleAlphaTest>();
  Frames(1);
  // The switch comes after the frame, so a change is also tried on a toggle that has no graphic to
  // fade.
  bare->GetComponent<engine::Toggle>()->setIsOn(true);
  EXPECT_EQ(Count(LogType::Exception), 0u);
}

TEST_F(SmallBehavioursTest, HoldersAndTheTypeCheck) {
  TestData data;
  EXPECT_EQ(data.numbers, TestData::kNumbers);
  EXPECT_EQ(data.number, 0);
  TestList list;
  EXPECT_TRUE(list.items.empty());

  GameObject* go = GameObject::Create("Types");
  auto* empty = go->AddComponent<EmptyTestBehaviour>();
  go->SendMessage(debug::kEmptyTestMessage1);
  go->SendMessage(debug::kEmptyTestMessage2);
  EXPECT_EQ(Count(LogType::Error), 0u);
  // Held through the base pointer, so the checks below must look at the object's real type rather
  // than the pointer's declared one.
  const engine::Object* asObject = empty;
  EXPECT_TRUE(TypeTest::Is<EmptyTestBehaviour>(asObject));
  EXPECT_TRUE(TypeTest::Is<engine::MonoBehaviour>(asObject));
  EXPECT_FALSE(TypeTest::Is<LogConsole>(asObject));
  // A null pointer is no instance of anything, not even of the base type it is declared with.
  EXPECT_FALSE(TypeTest::Is<engine::Object>(static_cast<const engine::Object*>(nullptr)));
  int n = 3;
  // int has no run-time type information to query, so here the answer rests on the pointer's
  // declared type.
  EXPECT_TRUE(TypeTest::Is<int>(&n));
  EXPECT_FALSE(TypeTest::Is<float>(&n));
}

}  // namespace
}  // namespace shell::testing
