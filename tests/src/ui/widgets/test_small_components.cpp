// The small behaviours (spin, particle speed, tip rotation, the caches and the snapshot) on a
// fixed frame clock, and the shared message names against the constants that the hub, the
// network service, the update view, the download worker and the launch manager use.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/engine_lua.h"
#include "host/engine/media/particle_system.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/renderer.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_lua.h"
#include "host/kits/skeleton_animation.h"
#include "host/luakit/lua_error.h"
#include "host/luakit/luakit.h"
#include "src/boot/download_worker.h"
#include "src/boot/names.h"
#include "src/boot/update_message_view.h"
#include "src/framework/names.h"
#include "src/ui/scroll/recycled_scroll_rect_lua.h"
#include "src/ui/widgets/particle_speed_setter.h"
#include "src/ui/widgets/script_components_lua.h"
#include "src/ui/widgets/shared_constants.h"
#include "src/ui/widgets/small_components.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace shell::testing {
namespace {

constexpr float kDt = 0.125f;

class SmallComponentsTest : public engine::testing::UiTest {
 protected:
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(kDt);
  }
};

TEST_F(SmallComponentsTest, SpinTurnsAboutTheVerticalAxisAtAHundredDegreesPerSecond) {
  engine::GameObject* go = engine::GameObject::Create("Spinner");
  go->transform()->setEulerAngles(engine::Vector3(10, 20, 0));
  go->AddComponent<SpinBehaviour>();
  Step(4);  // 0.5 s
  const engine::Vector3 e = go->transform()->eulerAngles();
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 70, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
}

TEST_F(SmallComponentsTest, ParticleSpeedFindsASystemAddedAfterTheSetterWoke) {
  engine::GameObject* go = engine::GameObject::Create("Sparks");
  auto* setter = go->AddComponent<ParticleSpeedSetter>();
  setter->SetSpeed(2);  // no system yet: nothing to set
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  setter->SetSpeed(3);
  EXPECT_FLOAT_EQ(ps->main().simulationSpeed(), 3);
  EXPECT_EQ(setter->particleSystem.get(), ps);
}

TEST_F(SmallComponentsTest, TipsRotateEveryIntervalAndNeverStartWithoutTips) {
  auto* label = Rect("Tip", nullptr)->gameObject()->AddComponent<engine::Text>();
  engine::GameObject* go = engine::GameObject::Create("Tips");
  go->SetActive(false);
  auto* rotator = go->AddComponent<TipRotator>();
  rotator->label = label;
  rotator->tips = {"only tip"};
  rotator->interval = 0.5f;
  go->SetActive(true);
  Step();
  EXPECT_EQ(label->text(), "only tip");
  for (int round = 0; round < 3; ++round) {
    label->setText("");
    Step(4);
    EXPECT_EQ(label->text(), "only tip") << round;
  }
  // A rotator without tips leaves its label alone.
  label->setText("untouched");
  rotator->tips.clear();
  engine::GameObject* idle = engine::GameObject::Create("NoTips");
  idle->SetActive(false);
  auto* none = idle->AddComponent<TipRotator>();
  none->label = label;
  none->interval = 0.5f;
  idle->SetActive(true);
  Step(8);
  EXPECT_EQ(label->text(), "untouched");
}

TEST_F(SmallComponentsTest, TheCachesAndTheSnapshotKeepWhatTheirObjectHolds) {
  engine::RectTransform* rt = Rect("Probe", nullptr, {120, 30});
  rt->setAnchoredPosition({5, 6});
  engine::GameObject* go = rt->gameObject();
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  renderer->setSortingOrder(7);
  auto* skeleton = go->AddComponent<kits::SkeletonAnimation>();
  auto* order = go->AddComponent<SortingOrderCache>();
  auto* snapshot = go->AddComponent<RectTransformSnapshot>();
  auto* cache = go->AddComponent<ComponentCache>();
  go->AddComponent<EmptyComponent>();
  go->AddComponent<EmptyComponent2>();
  renderer->setSortingOrder(9);  // read at start, not at wake
  Step();
  EXPECT_EQ(order->renderer.get(), renderer);
  EXPECT_EQ(order->sortingOrder, 9);
  EXPECT_EQ(snapshot->rectTransform.get(), rt);
  EXPECT_EQ(snapshot->sizeDelta, engine::Vector2(120, 30));
  EXPECT_EQ(snapshot->localPosition, rt->localPosition());
  EXPECT_EQ(snapshot->screenSize, engine::Vector2(800, 600));
  EXPECT_EQ(cache->skeleton.get(), skeleton);
  EXPECT_EQ(cache->meshRenderer.get(), renderer);
}

TEST(SharedConstants, AreTheMessageNamesTheirSendersAndReceiversUse) {
  const auto updates = UpdateMessageView::ListMessages();  // the update view's six, in order
  ASSERT_EQ(updates.size(), 6u);
  const std::string expected[9] = {names::kBootMessage, names::kNetMessage, updates[0],
                                   updates[1],          updates[2],         boot::kDownloadTaskKey,
                                   updates[3],          updates[4],         updates[5]};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(SharedConstants::kAll[i].value, expected[i]) << i;
  // The update view's sixth is the one the launch manager sends on a failed download, and the
  // download worker's list task carries the third.
  EXPECT_EQ(updates[5], boot::kUpdateMessage);

  // The scripts read the nine and cannot change them.
  luakit::LuaState lua;
  engine::lua::RegisterAll(lua.L());
  engine::lua::RegisterUi(lua.L());
  BindRecycledScrollRectLua(lua.L(), "shell");
  BindScriptComponentsLua(lua.L(), "shell");
  for (const auto& e : SharedConstants::kAll)
    EXPECT_EQ(lua.DoString(std::string("return shell.SharedConstants.") + e.luaName)[0].asString(), e.value)
        << e.luaName;
  EXPECT_THROW(lua.DoString("shell.SharedConstants.NetMessage = 'other'"), luakit::LuaError);
  EXPECT_EQ(lua.DoString("return shell.SharedConstants.NetMessage")[0].asString(), names::kNetMessage);
}

}  // namespace
}  // namespace shell::testing
