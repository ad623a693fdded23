/*
 * Checks the view shown while content updates, along with two small layout components. Update
 * views subscribe to hub messages when they wake and must drop out when their object is destroyed,
 * even by a scene switch. The panel test follows one view from finding the UI root, through
 * creating the panel, to its final message. The notch adapter and the tile placer are tested alone
 * on hand-built objects. Much of the state is shared by the whole process, so tests reset or undo
 * what they change.
 */
#include <gtest/gtest.h>

#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/media/tilemap.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/assets/names.h"
#include "src/boot/names.h"
#include "src/boot/notch_adapter.h"
#include "src/boot/tile_placer.h"
#include "src/boot/update_message_view.h"
#include "src/assets/bundle_store.h"
#include "src/framework/app_config.h"
#include "src/framework/command_dispatcher.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"

namespace shell {
namespace {

class ViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override {
    // Screen size is process-wide and the notch table changes it, so it is set back here for the
    // tests that follow.
    engine::Screen::SetSize(1334, 750);
    engine::Engine::Reset();
  }
  static engine::GameObject* WithRect(const std::string& name) {
    auto* go = engine::GameObject::Create(name);
    go->AddComponent<engine::RectTransform>();
    return go;
  }
};

// Counts what reaches it (the shipped view ignores every message).
class CountingView : public UpdateMessageView {
 public:
  void ReceiveMessage(IHubMessage&) override { ++received; }
  int received = 0;
};

TEST_F(ViewsTest, ViewIsRegisteredOncePerNameAndIgnoresMessagesByDefault) {
  auto* go = engine::GameObject::Create("UpdateView");
  auto* view = go->AddComponent<CountingView>();
  view->Awake();  // a second time
  for (const auto& name : UpdateMessageView::ListMessages()) GameHub::Instance().Dispatch(name, UpdateProgressInfo("x", 0.5f));
  // Six names are dispatched once each. Had the second Awake subscribed the view again, the count
  // would be 12.
  EXPECT_EQ(view->received, 6);
  EXPECT_EQ(UpdateMessageView::ListMessages().back(), boot::kUpdateMessage);

  auto* plain = engine::GameObject::Create("Plain")->AddComponent<UpdateMessageView>();
  GameHub::Instance().Dispatch(boot::kUpdateMessage, UpdateProgressInfo("failed", 0));
  EXPECT_EQ(plain->Message(), "");
  // The hub outlives this test, so both views are destroyed here, which also ends their
  // subscriptions.
  engine::Object::DestroyImmediate(go);
  engine::Object::DestroyImmediate(plain->gameObject());
}

// Counts, process-wide, every message that reaches any probe view (the probe itself may be gone).
int g_probeCalls = 0;
class ProbeView : public UpdateMessageView {
 public:
  void ReceiveMessage(IHubMessage&) override { ++g_probeCalls; }
};

TEST_F(ViewsTest, UpdateViewDestroyedByASceneSwitchLeavesNoSubscription) {
  // Two scenes: the first has the boot view object, the second not.
  engine::SceneManager::RegisterSceneSource("First", [] {
    return std::string(R"({"name": "First", "objects": [{"name": "UpdateView"}]})");
  });
  engine::SceneManager::RegisterSceneSource("Second", [] {
    return std::string(R"({"name": "Second", "objects": [{"name": "Other"}]})");
  });
  ASSERT_TRUE(engine::SceneManager::LoadScene("First"));
  // The host object survives scene loads; its bundle store switches the scene (from project
  // folders here, so no scene bundle is needed).
  auto* host = engine::GameObject::Create(names::kHostObject);
  engine::Object::DontDestroyOnLoad(host);
  GameHub::Instance().AttachComponent<BundleStore>(names::kBundleStoreKey);
  AppConfig::DevelopmentMode = true;
  // As the boot command does: the update view goes onto the boot view object.
  engine::GameObject* bootView = engine::GameObject::Find("UpdateView");
  ASSERT_NE(bootView, nullptr);
  IMessageView* view = bootView->AddComponent<ProbeView>();
  EXPECT_TRUE(CommandDispatcher::Instance().HasView(view));
  g_probeCalls = 0;
  GameHub::Instance().Dispatch(boot::kUpdateMessage, UpdateProgressInfo("before", 0));
  EXPECT_EQ(g_probeCalls, 1);

  ComponentHub::FindComponent<BundleStore>(names::kBundleStoreKey)->SwitchScene("Second", {}, {});
  // The switch is spread over frames, so a few are run before the active scene is checked.
  for (int i = 0; i < 5; ++i) engine::Engine::Step(1.0f / 60);
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Second");
  ASSERT_EQ(engine::GameObject::Find("UpdateView"), nullptr);
  // The view no longer exists, so the pointer serves only as a key for the lookup and must not be
  // called through.
  EXPECT_FALSE(CommandDispatcher::Instance().HasView(view));
  // Each listed name is tried, as a single subscription left behind would call into the destroyed
  // view or raise the count above 1.
  for (const auto& name : UpdateMessageView::ListMessages()) GameHub::Instance().Dispatch(name, UpdateProgressInfo("after", 1));
  EXPECT_EQ(g_probeCalls, 1);

  // An update view made in the new scene is subscribed afresh and hears each message once.
  IMessageView* next = engine::GameObject::Create("UpdateView")->AddComponent<ProbeView>();
  // Compares the whole list, so a missing, doubled or reordered name fails.
  EXPECT_EQ(CommandDispatcher::Instance().ViewNames(next), UpdateMessageView::ListMessages());
  GameHub::Instance().Dispatch(boot::kUpdateMessage, UpdateProgressInfo("again", 0));
  EXPECT_EQ(g_probeCalls, 2);

  // The development flag, the component keys and the scene sources are process-wide, so they are
  // undone by hand to keep them out of later tests.
  AppConfig::DevelopmentMode = false;
  for (const auto& key : ComponentHub::RegisteredKeys()) ComponentHub::UnregisterComponent(key);
  engine::SceneManager::UnregisterSceneSource("First");
  engine::SceneManager::UnregisterSceneSource("Second");
}

TEST_F(ViewsTest, PanelIsLaidOutReusedAndFrozenAfterTheFinalMessage) {
  auto* uiRoot = WithRect("UIRoot");
  uiRoot->setTag(assets::kUiRootTag);
  // The prefab: panel with a label, a slider and the slider's fill.
  auto* prefab = engine::GameObject::CreateTemplate("UpdatePanelPrefab");
  prefab->AddComponent<engine::RectTransform>();
  auto* label = engine::GameObject::CreateTemplate(boot::kUpdateLabelChild);
  label->AddComponent<engine::RectTransform>();
  label->AddComponent<engine::Text>();
  label->transform()->SetParent(prefab->transform(), false);
  auto* slider = engine::GameObject::CreateTemplate(boot::kUpdateSliderChild);
  auto* sliderRect = slider->AddComponent<engine::RectTransform>();
  sliderRect->setSizeDelta({300, 20});
  slider->AddComponent<engine::Slider>();
  slider->transform()->SetParent(prefab->transform(), false);
  auto* fill = engine::GameObject::CreateTemplate(boot::kUpdateFillChild);
  auto* fillRect = fill->AddComponent<engine::RectTransform>();
  // The fill starts 10 wide and 7 high inside a slider 300 wide. Loading widens it to the slider's
  // 300 and leaves its height at 7, as checked below.
  fillRect->setSizeDelta({10, 7});
  fill->transform()->SetParent(slider->transform(), false);

  auto* view = engine::GameObject::Create("UpdateView")->AddComponent<UpdateMessageView>();
  view->LoadPanel();  // no bundle store here: only the UI root is found
  // Called directly with the prefab in place of a finished bundle load. It needs the UI root that
  // LoadPanel has just found, as the panel becomes its child.
  view->OnPanelLoaded({prefab});
  ASSERT_EQ(uiRoot->transform()->childCount(), 1);
  engine::GameObject* panel = uiRoot->transform()->children()[0]->gameObject();
  EXPECT_EQ(panel->name(), "UpdatePanel");
  EXPECT_EQ(panel->layer(), engine::LayerMask::NameToLayer(assets::kUiLayerName));
  ASSERT_NE(view->textLabel(), nullptr);
  ASSERT_NE(view->progressBar(), nullptr);
  auto* panelFill = dynamic_cast<engine::RectTransform*>(panel->transform()->Find(boot::kUpdateSliderChild)->Find(boot::kUpdateFillChild));
  EXPECT_FLOAT_EQ(panelFill->sizeDelta().x, 300);
  EXPECT_FLOAT_EQ(panelFill->sizeDelta().y, 7);

  // A second load reuses the panel left under the root.
  view->OnPanelLoaded({prefab});
  EXPECT_EQ(uiRoot->transform()->childCount(), 1);

  view->OnProgressMessage(UpdateProgressInfo("half", 0.5f));
  view->Refresh();
  EXPECT_EQ(view->textLabel()->text(), "half");
  EXPECT_FLOAT_EQ(view->progressBar()->value(), 0.5f);
  // The final message reaches the label without a Refresh. After it the view is frozen: the
  // setters can still be called, but Refresh no longer moves their values to the label or bar, so
  // the bar stays at 1 and does not fall to 0.1.
  view->OnFinalMessage(UpdateProgressInfo("done", 1));
  EXPECT_EQ(view->textLabel()->text(), "done");
  view->setMessage("later");
  view->setProgress(0.1f);
  view->Refresh();
  EXPECT_EQ(view->textLabel()->text(), "done");
  EXPECT_FLOAT_EQ(view->progressBar()->value(), 1);
}

TEST_F(ViewsTest, NotchAdapterTable) {
  struct Case {
    int w, h;
    float referenceHeight;
    engine::Vector2 offsetMin, offsetMax;
  };
  // Screen height equals the reference height in each row, so a canvas unit is one pixel and the
  // offsets read as pixel margins. A positive offsetMin and a negative offsetMax both move edges
  // inward: on 2436 x 1125 the panel gives up 132 at the left and right, 63 at the bottom and
  // nothing at the top.
  const Case cases[] = {
      {1125, 2436, 2436, {0, 132}, {0, -132}},
      {2436, 1125, 1125, {132, 63}, {-132, 0}},
      {1334, 750, 750, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    engine::Screen::SetSize(c.w, c.h);
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    // The width of 1000 matches none of the screens, so margins scaled by width would miss the
    // expected ones.
    scaler->setReferenceResolution({1000, c.referenceHeight});
    auto* panel = WithRect("Panel");
    panel->transform()->SetParent(canvas->transform(), false);
    auto* rect = dynamic_cast<engine::RectTransform*>(panel->transform());
    // The panel is stretched over the whole canvas with zero offsets, so what Adjust writes can be
    // read back as the margins themselves.
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 1});
    rect->setOffsetMin({0, 0});
    rect->setOffsetMax({0, 0});
    auto* adapter = panel->AddComponent<NotchAdapter>();
    adapter->canvasRoot = engine::Ref<engine::Component>(scaler);
    adapter->Adjust();
    EXPECT_NEAR(rect->offsetMin().x, c.offsetMin.x, 1e-3);
    EXPECT_NEAR(rect->offsetMin().y, c.offsetMin.y, 1e-3);
    EXPECT_NEAR(rect->offsetMax().x, c.offsetMax.x, 1e-3);
    EXPECT_NEAR(rect->offsetMax().y, c.offsetMax.y, 1e-3);
  }
}

TEST_F(ViewsTest, TilePlacerPutsItsObjectAtCellTenTen) {
  auto* go = engine::GameObject::Create("Grid");
  auto* child = engine::GameObject::Create(boot::kTilePlacerChild);
  auto* map = child->AddComponent<engine::Tilemap>();
  child->transform()->SetParent(go->transform(), false);
  auto* placer = go->AddComponent<TilePlacer>();
  // Set before Start, which finds the tilemap on the named child and places this object in the
  // same call.
  placer->tileObject = engine::Ref<engine::GameObject>(engine::GameObject::CreateTemplate("Tree"));
  placer->Start();
  EXPECT_EQ(placer->tilemap.get(), map);
  EXPECT_NE(map->GetInstantiatedObject({10, 10, 0}), nullptr);
}

}  // namespace
}  // namespace shell
