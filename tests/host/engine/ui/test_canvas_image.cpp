/*
 * Checks how canvases and sprite renderers are sorted, how materials are copied, how an Image
 * turns its sprite into a mesh, and how the scene loader treats sorting and integer fields. The
 * tests build objects directly or from JSON text given inline. Where a mesh is read, the
 * properties are set first and Canvas::ForceUpdateCanvases is called before the vertices are
 * looked at. The fixture adds only a cleanup of the sorting layers, which are static state.
 */
#include <cmath>
#include <limits>

#include "host/engine/assets/scene_loader.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/material.h"
#include "host/engine/ui/renderer.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

class CanvasImageTest : public UiTest {
 protected:
  // Layers belong to no object of the scene, so without this reset "UI" would still be defined
  // when the next test starts.
  void TearDown() override {
    SortingLayer::ResetLayers();
    UiTest::TearDown();
  }
};

TEST_F(CanvasImageTest, SortingOrdersLayersAndNesting) {
  int ui = SortingLayer::Define("UI");
  EXPECT_EQ(SortingLayer::NameToID("UI"), ui);
  EXPECT_EQ(SortingLayer::IDToName(0), "Default");
  EXPECT_GT(SortingLayer::GetLayerValueFromName("UI"), SortingLayer::GetLayerValueFromName("Default"));

  Canvas* root = MakeCanvas("root", 3);
  root->setSortingLayerName("UI");
  EXPECT_EQ(root->sortingLayerName(), "UI");
  RectTransform* child = Rect("child", root->transform());
  auto* nested = child->gameObject()->AddComponent<Canvas>();
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), root);
  // The canvas keeps this 50 while its getter goes on reporting the root's 3; turning the override
  // on is enough to bring it out.
  nested->setSortingOrder(50);
  EXPECT_EQ(nested->sortingOrder(), 3);  // follows the root until it overrides
  nested->setOverrideSorting(true);
  EXPECT_EQ(nested->sortingOrder(), 50);
  // An overriding canvas reports its own layer, which was not set so far, and no longer the root's
  // UI.
  EXPECT_EQ(nested->sortingLayerName(), "Default");
  nested->setSortingLayerName("no such layer");  // unknown: the Default layer
  EXPECT_EQ(nested->sortingLayerID(), 0);

  Canvas* other = MakeCanvas("other", 10);
  // The layer outweighs the order: root has only 3 against 10 but sits in UI. Once it is back in
  // Default, 3 against 10 decides and it falls behind.
  EXPECT_GT(root->renderOrder(), other->renderOrder());  // the UI layer draws after Default
  root->setSortingLayerName("Default");
  EXPECT_LT(root->renderOrder(), other->renderOrder());

  GameObject* go = GameObject::Create("sprite");
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->setSortingOrder(7);
  sr->setSortingLayerName("UI");
  EXPECT_EQ(sr->sortingOrder(), 7);
  EXPECT_EQ(sr->sortingLayerName(), "UI");
}

TEST_F(CanvasImageTest, MeshRenderersCarryTheirSortingOrderThroughPrefabs) {
  SortingLayer::Define("UI");
  GameObject* prefab = SceneLoader::LoadPrefabText(R"({
    "name": "Skeleton",
    "components": [{"type": "MeshRenderer", "sortingOrder": 7, "sortingLayerName": "UI"}]
  })",
                                                   "skeleton.prefab");
  ASSERT_NE(prefab, nullptr);
  // The sorting fields have to survive both the parse into a prefab and the copy made from it, so
  // the checks read the copy.
  GameObject* copy = GameObject::Instantiate(prefab);
  auto* mesh = copy->GetComponent<MeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(copy->GetComponent<Renderer>(), mesh);  // found as a renderer
  EXPECT_EQ(mesh->sortingOrder(), 7);
  EXPECT_EQ(mesh->sortingLayerName(), "UI");
}

TEST_F(CanvasImageTest, MaterialsAndShaders) {
  Shader* s = Shader::Find("UI/Default");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Shader::Find("UI/Default"), s);
  EXPECT_EQ(Shader::Find(""), nullptr);
  Material* m = Material::Create(s, "base");
  m->SetFloat("_Amount", 0.25f);
  Material* copy = Material::Instantiate(m);
  copy->SetFloat("_Amount", 0.75f);
  EXPECT_FLOAT_EQ(m->GetFloat("_Amount"), 0.25f);
  EXPECT_FLOAT_EQ(copy->GetFloat("_Amount"), 0.75f);
  // An int read of a float that no int holds: the nearest end of the range, NaN as 0.
  copy->SetFloat("_Far", -std::numeric_limits<float>::infinity());
  copy->SetFloat("_NaN", std::numeric_limits<float>::quiet_NaN());
  copy->SetFloat("_Whole", -2.75f);
  EXPECT_EQ(copy->GetInt("_Far"), std::numeric_limits<int>::min());
  EXPECT_EQ(copy->GetInt("_NaN"), 0);
  // The fraction is cut off toward zero; rounding down would give -3.
  EXPECT_EQ(copy->GetInt("_Whole"), -2);
  EXPECT_EQ(copy->shader(), s);
  EXPECT_EQ(copy->name(), "base (Instance)");

  GameObject* go = GameObject::Create("renderer");
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->setSharedMaterial(m);
  // The first call gives the renderer a material of its own, so a write through it must leave the
  // shared one at 0.25.
  Material* own = sr->material();
  EXPECT_NE(own, m);
  EXPECT_EQ(sr->material(), own);  // made once
  own->SetFloat("_Amount", 1);
  EXPECT_FLOAT_EQ(m->GetFloat("_Amount"), 0.25f);
}

TEST_F(CanvasImageTest, ImageNativeSizeFillAndBadValues) {
  Canvas* canvas = MakeCanvas("canvas");
  RectTransform* rt = Rect("image", canvas->transform(), {10, 10});
  auto* image = rt->gameObject()->AddComponent<Image>();
  Texture2D* tex = Texture2D::Create(64, 32);
  Sprite* sprite = Sprite::Create(tex, ::engine::Rect(0, 0, 64, 32), Vector2(0.5f, 0.5f), 100);
  image->setSprite(sprite);
  EXPECT_EQ(image->mainTexture(), tex);
  // The rect starts at 10 x 10, so the 64 x 32 can only come from the sprite.
  image->SetNativeSize();
  EXPECT_EQ(rt->rect().size(), Vector2(64, 32));
  EXPECT_FLOAT_EQ(image->preferredWidth(), 64);

  image->setType(Image::Type::Filled);
  image->setFillMethod(Image::FillMethod::Horizontal);
  image->setFillAmount(0.25f);
  Canvas::ForceUpdateCanvases();
  ASSERT_EQ(image->mesh().vertices.size(), 4u);
  // A quarter of the width remains: 64 * 0.25 = 16. Vertices 0 and 2 lie on opposite sides of the
  // quad.
  EXPECT_FLOAT_EQ(image->mesh().vertices[2].position.x - image->mesh().vertices[0].position.x, 16);
  // NaN is refused and the previous amount stays, whereas 3 is clamped to 1.
  image->setFillAmount(NAN);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
  image->setFillAmount(3);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1);
  EXPECT_FALSE(logs.empty());

  // preserveAspect fits the sprite into the rect.
  image->setType(Image::Type::Simple);
  rt->setSizeDelta({100, 100});
  image->setPreserveAspect(true);
  Canvas::ForceUpdateCanvases();
  const auto& v = image->mesh().vertices;
  EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 100);
  // The sprite is twice as wide as high, so the width is the limit: 100 * 32 / 64 = 50.
  EXPECT_FLOAT_EQ(v[1].position.y - v[0].position.y, 50);
}

// Integer and enum fields of UI types: numbers that are not integral or do not fit are load errors
// naming the field.
TEST_F(CanvasImageTest, IntegerFieldsRefuseNumbersThatDoNotFit) {
  // The rows cover values that are fractional, too large even for 64 bits, or within 64 bits but
  // outside 32. Cut to 32 bits, 4294967296 would become 0 and pass for a valid mode.
  const struct {
    const char* component;
    const char* field;
  } cases[] = {{R"({"type": "Text", "fontSize": 1e20})", "/components/0/fontSize"},
               {R"({"type": "Text", "fontSize": 12.5})", "/components/0/fontSize"},
               {R"({"type": "Text", "fontSize": -9223372036854775808})", "/components/0/fontSize"},
               {R"({"type": "Canvas", "renderMode": 4294967296})", "/components/0/renderMode"},
               {R"({"type": "Canvas", "renderMode": 1e300})", "/components/0/renderMode"}};
  for (const auto& c : cases) {
    const std::string text = std::string(R"({"name": "P", "components": [)") + c.component + "]}";
    try {
      SceneLoader::LoadPrefabText(text, "ui.prefab.json");
      // Reached only if the load did not throw; otherwise a silently accepted number would pass.
      ADD_FAILURE() << "no error for " << c.component;
    } catch (const SceneLoadError& e) {
      EXPECT_EQ(e.file(), "ui.prefab.json");
      EXPECT_EQ(e.place(), c.field) << e.what();
    }
  }
  // The value counts and not its spelling: 2.4e1 is exactly 24.
  GameObject* ok = SceneLoader::LoadPrefabText(R"({"components": [{"type": "Text", "fontSize": 2.4e1}]})", "ui.prefab.json");
  EXPECT_EQ(ok->GetComponent<Text>()->fontSize(), 24);
  Object::DestroyImmediate(ok, true);
}

}  // namespace
}  // namespace engine::testing
