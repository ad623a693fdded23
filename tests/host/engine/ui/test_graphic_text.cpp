/*
 * Checks when graphics rebuild their meshes, how text measures itself, and how UI components are
 * created by name and filled from JSON. A change only marks a graphic; the mesh is built later, by
 * Engine::Step or Canvas::ForceUpdateCanvases, after the layout pass has settled the rects. The
 * tests therefore compare build counts around these calls, with quiet frames showing that nothing
 * else causes a build.
 */
#include <nlohmann/json.hpp>

#include "host/engine/core/type_registry.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/layout.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_types.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// Records how often its mesh is built and the rect size at that moment. Read after the frame, the
// size would be the laid-out one even if the mesh had been built first.
class CountingGraphic : public MaskableGraphic {
 public:
  int populated = 0;
  Vector2 sizeSeen;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    ++populated;
    sizeSeen = rectTransform()->rect().size();
    MaskableGraphic::OnPopulateMesh(vh);
  }
};

// A layout group that makes every child 40 wide and 30 high.
class FixedGroup : public UIBehaviour, public ILayoutGroup {
 public:
  int passes = 0;
  void SetLayoutHorizontal() override {
    // Counted in the horizontal half only, so one full layout pass adds 1, not 2.
    ++passes;
    for (Transform* t : transform()->children())
      if (auto* rt = dynamic_cast<RectTransform*>(t)) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 40);
  }
  void SetLayoutVertical() override {
    for (Transform* t : transform()->children())
      if (auto* rt = dynamic_cast<RectTransform*>(t)) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 30);
  }
};

using GraphicTextTest = UiTest;

TEST_F(GraphicTextTest, DirtyGraphicsRebuildOncePerFrameAfterLayout) {
  Canvas* canvas = MakeCanvas("canvas");
  RectTransform* groupRt = Rect("group", canvas->transform(), {200, 200});
  auto* group = groupRt->gameObject()->AddComponent<FixedGroup>();
  RectTransform* item = Rect("item", groupRt, {10, 10});
  auto* g = item->gameObject()->AddComponent<CountingGraphic>();
  int dirtyCalls = 0;
  g->RegisterDirtyVerticesCallback([&] { ++dirtyCalls; });
  Engine::Step(0.02f);
  EXPECT_EQ(g->populated, 1);
  EXPECT_EQ(g->sizeSeen, Vector2(40, 30));  // the layout ran before the mesh was built
  EXPECT_EQ(g->mesh().vertices.size(), 4u);
  EXPECT_EQ(dirtyCalls, 2);  // the layout resized it twice
  dirtyCalls = 0;

  // Each of the three calls reaches the callback although the first already made the graphic
  // dirty, yet they share one rebuild.
  g->setColor(Color::red());
  g->SetVerticesDirty();
  g->SetVerticesDirty();
  EXPECT_EQ(dirtyCalls, 3);
  EXPECT_EQ(g->populated, 1);  // nothing until the frame's UI update
  Engine::Step(0.02f);
  EXPECT_EQ(g->populated, 2);
  Engine::Step(0.02f);
  EXPECT_EQ(g->populated, 2);  // clean: not rebuilt

  // ForceUpdateCanvases runs the layout and the rebuild at once.
  int passes = group->passes;
  // A new size on the rect alone marks no layout, so the item is marked by hand; the mark reaches
  // the group on its parent, whose one pass turns 5 x 5 back into 40 x 30.
  LayoutRebuilder::MarkLayoutForRebuild(item);
  item->setSizeDelta({5, 5});
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(group->passes, passes + 1);
  EXPECT_EQ(item->rect().size(), Vector2(40, 30));
  EXPECT_EQ(g->populated, 3);
}

TEST_F(GraphicTextTest, TextMeshAndPreferredSizes) {
  Canvas* canvas = MakeCanvas("canvas");
  RectTransform* rt = Rect("text", canvas->transform(), {50, 100});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->setFontSize(20);
  text->setText("aaa aaa");
  // The preferred width is that of the unwrapped line, so it is 72 even in a rect 50 wide.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 72);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 46);  // wrapped at 50 into two lines of 23
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), 72);
  text->setHorizontalOverflow(HorizontalWrapMode::Overflow);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 23);

  // A canvas scale renders at more pixels but measures the same in units.
  canvas->setScaleFactor(2);
  EXPECT_FLOAT_EQ(text->pixelsPerUnit(), 2);
  EXPECT_FLOAT_EQ(text->preferredWidth(), 72);
  canvas->setScaleFactor(1);

  const std::string rich = "<color=red>li</color>nk <b>x</b>";
  text->setText(rich);
  Canvas::ForceUpdateCanvases();
  // Tags keep their places in the mesh: the string has 32 characters with its tags, which gives 4
  // * 32 = 128 vertices.
  EXPECT_EQ(text->mesh().vertices.size(), static_cast<size_t>(4 * Utf8Length(rich)));
  EXPECT_EQ(text->cachedTextGenerator().vertexCount(), 4 * Utf8Length(rich));
  // A generator populated with the text's own settings gives the same vertices.
  TextGenerator gen;
  gen.Populate(rich, text->GetGenerationSettings(rt->rect().size()));
  ASSERT_EQ(gen.vertexCount(), static_cast<int>(text->mesh().vertices.size()));
  // Vertex 44 is the first of character 44 / 4 = 11, the l right after the 11 characters of the
  // opening tag, so a visible glyph is compared.
  EXPECT_EQ(gen.verts()[44].position, text->mesh().vertices[44].position);

  // New characters in the font's texture make the text rebuild.
  int built = text->meshBuildCount();
  Engine::Step(0.02f);
  EXPECT_EQ(text->meshBuildCount(), built);
  // Neither letter occurs in the text, whose own content stays unchanged.
  text->font()->RequestCharactersInTexture("qz", 20);
  Engine::Step(0.02f);
  EXPECT_EQ(text->meshBuildCount(), built + 1);
}

TEST_F(GraphicTextTest, TypesComeFromTheRegistryWithFields) {
  RegisterUiTypes();
  GameObject* go = GameObject::Create("from data");
  ASSERT_NE(go->AddComponent("RectTransform"), nullptr);
  auto* rt = dynamic_cast<RectTransform*>(go->transform());
  ASSERT_NE(rt, nullptr);
  Component* c = go->AddComponent("Toggle");
  ASSERT_NE(dynamic_cast<Toggle*>(c), nullptr);
  SerializeContext ctx;
  ReadFields(*rt, nlohmann::json{{"sizeDelta", {30, 40}}, {"pivot", {0, 1}}}, ctx);
  // The rect is relative to the pivot: x = -0 * 30 = 0 and y = -1 * 40 = -40.
  EXPECT_EQ(rt->rect(), ::engine::Rect(0, -40, 30, 40));
  ReadFields(*c, nlohmann::json{{"isOn", true}, {"interactable", false}}, ctx);
  EXPECT_TRUE(static_cast<Toggle*>(c)->isOn());
  EXPECT_FALSE(static_cast<Toggle*>(c)->interactable());
  nlohmann::json written = WriteFields(*rt, ctx);
  EXPECT_EQ(written["sizeDelta"], nlohmann::json({30.0, 40.0}));
  EXPECT_TRUE(go->GetComponent("Selectable") != nullptr);
}

}  // namespace
}  // namespace engine::testing
