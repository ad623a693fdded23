// Scriptable objects: data assets of registered types, loaded from bundles and referred to from
// prefabs, scenes and other asset files; asset references inside saved lists.
#include <gtest/gtest.h>

#include <array>

#include "host/engine/assets/image_codec.h"
#include "host/engine/assets/scene_loader.h"
#include "host/engine/assets/scriptable_object.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/assets/text_asset.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/assets/zip_archive.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "tests/host/engine/assets/assets_test_util.h"
#include "tests/host/engine/web/web_test_server.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using json = nlohmann::json;

// A sprite sheet: an id, a texture and named groups of frames.
struct SheetFrame {
  std::array<Vector2, 4> uvs{};
};
struct SheetGroup {
  std::string name;
  std::vector<SheetFrame> frames;
  // A group that leaves out this key or "size" keeps the default given here, which the first test
  // checks with widthFactor.
  float widthFactor = 1;
  float size = 24;
};
class TestSheet : public ScriptableObject {
 public:
  int id = 0;
  Ref<Texture2D> texture;
  std::vector<SheetGroup> groups;
  // A reference to the class's own type lets two sheets point at each other, which the recursion
  // test uses.
  Ref<TestSheet> fallback;
};

// A component that holds a sheet and a list of sprites.
class SheetUser : public MonoBehaviour {
 public:
  Ref<TestSheet> sheet;
  std::vector<Ref<Sprite>> sprites;
};

// This initialiser runs once during static initialisation, before any test, so bundles can name
// these types from the first test on.
const bool kRegistered = [] {
  auto& reg = TypeRegistry::Instance();
  // A list field needs a description of its items. Record describes a plain struct that is not
  // registered under a name, and ListOf wraps it, so groups, their frames and the four uv pairs of
  // a frame are read by nesting these descriptions.
  reg.Register<TestSheet, ScriptableObject>("TestSheet")
      .Field("id", &TestSheet::id)
      .Field("texture", &TestSheet::texture)
      .Field("groups", &TestSheet::groups,
             ListOf(Record<SheetGroup>()
                        .Field("name", &SheetGroup::name)
                        .Field("frames", &SheetGroup::frames, ListOf(Record<SheetFrame>().Field("uvs", &SheetFrame::uvs)))
                        .Field("widthFactor", &SheetGroup::widthFactor)
                        .Field("size", &SheetGroup::size)))
      .Field("fallback", &TestSheet::fallback);
  reg.Register<SheetUser, MonoBehaviour>("SheetUser").Field("sheet", &SheetUser::sheet).Field("sprites", &SheetUser::sprites);
  return true;
}();

std::string Png(int w, int h) {
  // Four bytes per pixel, all 200, so an 8 by 8 image takes 256 bytes. The cast comes first to
  // make the whole product a std::size_t.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 200);
  return image_codec::EncodePNG(w, h, rgba, 4);
}

// The texture is named without a folder, so a bundle that uses this sheet must hold icons.png or
// find it in another loaded bundle. The second group has only a name, which tests the defaults and
// an empty frame list.
constexpr const char* kSheet = R"({"type": "TestSheet", "id": 3, "texture": {"asset": "icons.png"},
  "groups": [{"name": "smile", "frames": [{"uvs": [[0, 1], [0.5, 1], [0.5, 0.5], [0, 0.5]]}], "size": 30},
             {"name": "empty"}]})";

class ScriptableObjectTest : public assettest::AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    dir_ = webtest::TempDir("scriptable");
  }
  void TearDown() override {
    AssetTest::TearDown();
    fs::remove_all(dir_);
  }
  // A bundle of the given (name, type, bytes) assets.
  AssetBundle* Bundle(const std::string& name, const std::vector<std::array<std::string, 3>>& assets) {
    // The bundle is an ordinary zip: one entry per asset plus a bundle.json index that gives each
    // asset's name and type. The type string decides how the bytes are read later.
    ZipWriter zip;
    json index = {{"name", name}, {"assets", json::array()}};
    for (const auto& a : assets) {
      index["assets"].push_back({{"name", a[0]}, {"type", a[1]}});
      zip.Add(a[0], a[2]);
    }
    // The index goes in last because it is complete only after the loop has listed the assets.
    zip.Add("bundle.json", index.dump());
    auto path = (dir_ / name).string();
    zip.WriteFile(path);
    return AssetBundle::LoadFromFile(path);
  }
  fs::path dir_;
};

TEST_F(ScriptableObjectTest, SheetLoadsFromABundleAndPrefabsReferToItAndToItsTexture) {
  auto* ui = Bundle("ui.unity3d", {{"assets/ui/icons.png", "Texture2D", Png(8, 8)},
                                   {"assets/ui/faces.asset", "ScriptableObject", kSheet},
                                   {"assets/ui/user.prefab", "GameObject",
                                    R"({"name": "User", "components": [{"type": "SheetUser",
                                       "sheet": {"asset": "faces.asset"},
                                       "sprites": [{"asset": "icons.png"}, null, {"asset": "ICONS"}]}]})"}});
  ASSERT_NE(ui, nullptr);
  auto* sheet = ui->LoadAsset<TestSheet>("faces");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->name(), "faces");
  EXPECT_EQ(sheet->id, 3);
  // Comparing pointers shows that the reference and a direct load give one shared texture, not two
  // copies.
  EXPECT_EQ(sheet->texture.get(), ui->LoadAsset<Texture2D>("icons.png"));
  ASSERT_EQ(sheet->groups.size(), 2u);
  EXPECT_EQ(sheet->groups[0].name, "smile");
  EXPECT_FLOAT_EQ(sheet->groups[0].size, 30.0f);
  EXPECT_FLOAT_EQ(sheet->groups[0].widthFactor, 1.0f);  // the default
  ASSERT_EQ(sheet->groups[0].frames.size(), 1u);
  EXPECT_EQ(sheet->groups[0].frames[0].uvs[2], Vector2(0.5f, 0.5f));
  EXPECT_TRUE(sheet->groups[1].frames.empty());
  // Loads by kind: the entry serves a scriptable object, not a text.
  EXPECT_EQ(ui->LoadAsset("faces", AssetKind::ScriptableObject), sheet);
  // Asking for the wrong kind gives null without a log entry, as the counts at the end of this
  // test confirm.
  EXPECT_EQ(ui->LoadAsset("faces", AssetKind::TextAsset), nullptr);
  // Asking for the base type also finds the asset, and returns the object that was loaded before.
  EXPECT_EQ(ui->LoadAsset<ScriptableObject>("faces"), sheet);

  auto* prefab = ui->LoadAsset<GameObject>("user.prefab");
  ASSERT_NE(prefab, nullptr);
  auto* user = prefab->GetComponent<SheetUser>();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->sheet.get(), sheet);  // the same object as a direct load
  // The null item keeps its slot, so the list has three elements and the later sprite stays at
  // index 2.
  ASSERT_EQ(user->sprites.size(), 3u);
  auto* sprite = ui->LoadAsset<Sprite>("icons.png");
  EXPECT_EQ(user->sprites[0].get(), sprite);  // a sprite field gets the sprite of a texture entry
  EXPECT_EQ(user->sprites[1].get(), nullptr);
  // "ICONS" finds the same sprite, so names match without regard to case and without the
  // extension.
  EXPECT_EQ(user->sprites[2].get(), sprite);

  // Clones share the assets; unloading the bundle with its objects empties the references.
  auto* clone = GameObject::Instantiate(prefab)->GetComponent<SheetUser>();
  EXPECT_EQ(clone->sheet.get(), sheet);
  EXPECT_EQ(clone->sprites[2].get(), sprite);
  // Passing true destroys the loaded assets too. The clone itself lives on, and its Ref fields
  // read as null instead of dangling.
  ui->Unload(true);
  EXPECT_EQ(clone->sheet.get(), nullptr);
  EXPECT_EQ(clone->sprites[0].get(), nullptr);
  EXPECT_EQ(Count(LogType::Error), 0u);
  EXPECT_EQ(Count(LogType::Warning), 0u);
}

TEST_F(ScriptableObjectTest, ReferencesReachOtherLoadedBundlesAndMissingAssetsStayEmptyWithAWarning) {
  // This bundle is loaded first and stays loaded, so references in the next one, which has no
  // sheet or icons of its own, can be found here.
  auto* base = Bundle("base.unity3d", {{"assets/base/icons.png", "Texture2D", Png(4, 4)},
                                       {"assets/base/faces.asset", "ScriptableObject", kSheet}});
  ASSERT_NE(base, nullptr);
  auto* ui = Bundle("ui.unity3d", {{"assets/ui/user.prefab", "GameObject",
                                    R"({"components": [{"type": "SheetUser", "sheet": {"asset": "faces"},
                                        "sprites": [{"asset": "nowhere.png"}, {"asset": "icons.png"}]}]})"}});
  ASSERT_NE(ui, nullptr);
  auto* user = ui->LoadAsset<GameObject>("user")->GetComponent<SheetUser>();
  EXPECT_EQ(user->sheet.get(), base->LoadAsset<TestSheet>("faces"));
  ASSERT_EQ(user->sprites.size(), 2u);
  EXPECT_EQ(user->sprites[0].get(), nullptr);
  EXPECT_EQ(user->sprites[1].get(), base->LoadAsset<Sprite>("icons"));
  auto warnings = Logs(LogType::Warning);
  // Only the missing sprite warns. The sheet and the second sprite were found in the other bundle,
  // and the list still has two items, the first of them empty.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find("nowhere.png"), std::string::npos) << warnings[0].message;
  // The path names the component and its list field, and the missing asset's name tells which item
  // is meant.
  EXPECT_NE(warnings[0].message.find("/components/0/sprites"), std::string::npos) << warnings[0].message;

  // A scene file refers to loaded assets the same way.
  auto roots = SceneLoader::InstantiateScene(
      json::parse(R"({"name": "S", "objects": [{"name": "Host", "components": [{"type": "SheetUser",
                     "sheet": {"asset": "assets/base/faces.asset"}}]}]})"),
      "scene.json");
  ASSERT_EQ(roots.size(), 1u);
  // The scene used the full asset path while this load uses the short name, and both must give the
  // same object.
  EXPECT_EQ(roots[0]->GetComponent<SheetUser>()->sheet.get(), base->LoadAsset<TestSheet>("faces"));
}

TEST_F(ScriptableObjectTest, BadAssetFilesAreErrorsThatNameThePlace) {
  struct Case {
    std::string text, message;
  };
  // The cases go from the file as a whole, through its type, to single fields. For nested lists
  // the message chains the steps: group 0, its "frames", frame 0, its "uvs", then item 1, which is
  // 5 where a pair is needed.
  const Case cases[] = {
      {"[1, 2]", "must be a JSON object"},
      {R"({"id": 3})", "needs a \"type\" string"},
      {R"({"type": "NoSuchSheet"})", "unknown type \"NoSuchSheet\""},
      {R"({"type": "SheetUser"})", "is not a ScriptableObject"},
      {R"({"type": "TestSheet", "id": "three"})", "/id"},
      {R"({"type": "TestSheet", "groups": [{"name": "a", "frames": [{"uvs": [[0, 0], 5]}]}]})",
       "item 0: \"frames\": item 0: \"uvs\": item 1: expected [x, y]"},
      {R"({"type": "TestSheet", "texture": 17})", "a reference in an asset file must be"},
      {R"({"type": "TestSheet", "texture": {"asset": "icons.png", "type": "Movie"}})", "unknown asset type"},
      {"{\"type\": ", "malformed JSON"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Each case gets its own bundle, b0.unity3d, b1.unity3d and so on, so the name expected in the
    // error, such as b0.unity3d:bad.asset, can't match an earlier case.
    std::string name = "b";
    name += std::to_string(i++);
    name += ".unity3d";
    auto* b = Bundle(name, {{"bad.asset", "ScriptableObject", c.text}});
    ASSERT_NE(b, nullptr);
    ClearLogs();
    EXPECT_EQ(b->LoadAsset("bad"), nullptr) << c.text;
    auto errors = Logs(LogType::Error);
    // Exactly one error per file: a failed load must not report the same fault again from an outer
    // level.
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    EXPECT_NE(errors[0].message.find(name + ":bad.asset"), std::string::npos) << errors[0].message;
  }
  // Nothing half-made is left in the asset store.
  AssetBundle::UnloadAllAssetBundles(true);
  // Unloading only marks assets as destroyed, so they are freed here before the live count is
  // read. An object left behind by a failed load would keep the count above zero.
  AssetStore::FreeDestroyed();
  EXPECT_EQ(AssetStore::liveCount(), 0u);
}

TEST_F(ScriptableObjectTest, AssetsThatReferToEachOtherDoNotRecurse) {
  // Loading a starts b through its fallback, and b asks for a again before a is finished. The
  // inner request must fail instead of starting another load, or the two would go on without end.
  auto* b = Bundle("loop.unity3d", {{"a.asset", "ScriptableObject", R"({"type": "TestSheet", "id": 1, "fallback": {"asset": "b"}})"},
                                    {"b.asset", "ScriptableObject", R"({"type": "TestSheet", "id": 2, "fallback": {"asset": "a"}})"}});
  ASSERT_NE(b, nullptr);
  auto* a = b->LoadAsset<TestSheet>("a");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->fallback.get(), nullptr);
  EXPECT_EQ(a->fallback->id, 2);
  EXPECT_EQ(a->fallback->fallback.get(), nullptr);  // the way back to a, still being read
  // The one error is for the reference from b back to a. Both sheets still load, with b's fallback
  // empty.
  EXPECT_EQ(Count(LogType::Error), 1u);
}

TEST_F(ScriptableObjectTest, CreateInstanceByNameAndByType) {
  auto* s = ScriptableObject::CreateInstance("TestSheet");
  ASSERT_NE(dynamic_cast<TestSheet*>(s), nullptr);
  auto* t = ScriptableObject::CreateInstance<TestSheet>();
  ASSERT_NE(t, nullptr);
  // Two calls must give two objects, unlike LoadAsset, which hands out a shared one.
  EXPECT_NE(static_cast<Object*>(s), static_cast<Object*>(t));
  EXPECT_EQ(s->typeName(), "TestSheet");
  // An unknown name, a registered component and a built-in component each give null and one error,
  // which makes the three counted below.
  for (const char* bad : {"NoSuchSheet", "SheetUser", "Transform"}) EXPECT_EQ(ScriptableObject::CreateInstance(bad), nullptr);
  EXPECT_EQ(Count(LogType::Error), 3u);
  Object::DestroyImmediate(s, true);
  // The pointer is read after the destroy, so this check relies on a destroyed object's memory
  // staying valid for a while.
  EXPECT_TRUE(s->destroyed());

  // A scriptable type is no component.
  try {
    SceneLoader::LoadPrefabText(R"({"components": [{"type": "TestSheet"}]})", "p.prefab");
    // Reached only if no exception was thrown; without this line the test would pass when the
    // prefab loads.
    ADD_FAILURE() << "no error";
  } catch (const SceneLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("\"TestSheet\" is not a component"), std::string::npos) << e.what();
  }
  // The same mistake made through AddComponent is logged and gives null, while the prefab loader
  // throws.
  EXPECT_EQ(GameObject::Create("g")->AddComponent("TestSheet"), nullptr);
  EXPECT_NE(Logs(LogType::Error).back().message.find("is not a component"), std::string::npos);
}

}  // namespace
