// Asset bundles and Resources: loading, timing of the asynchronous loads, unloading, bad input.
#include <gtest/gtest.h>

#include "host/engine/assets/asset_bundle_manifest.h"
#include "host/engine/assets/caching.h"
#include "host/engine/assets/image_codec.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/assets/text_asset.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/assets/zip_archive.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/game_object.h"
#include "tests/host/engine/assets/assets_test_util.h"
#include "tests/host/engine/web/web_test_server.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// An opaque white image: w * h pixels of four bytes, so 4 x 2 takes 32 bytes, all 255. The cast
// widens the product before it is multiplied out.
std::string Png(int w, int h) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 255);
  return image_codec::EncodePNG(w, h, rgba, 4);
}

class BundleTest : public assettest::AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    dir_ = webtest::TempDir("bundles");
  }
  // The base class unloads the bundles first, so the folder is deleted when no bundle made from
  // its files is loaded any more.
  void TearDown() override {
    AssetTest::TearDown();
    fs::remove_all(dir_);
  }
  // A bundle with a text asset, a texture and a prefab.
  std::string MakeBundle(const std::string& file, const std::string& name = "ui.unity3d") {
    // The file name on disk and the name inside bundle.json are separate: the tests use the second
    // to tell bundles apart. The prefab is listed as Panel.prefab with a capital so that lookups
    // can show how case is handled.
    ZipWriter zip;
    zip.Add("bundle.json", R"({"name": ")" + name + R"(", "assets": [
      {"name": "assets/ui/readme.txt", "type": "TextAsset"},
      {"name": "assets/ui/icon.png", "type": "Texture2D"},
      {"name": "assets/ui/Panel.prefab", "type": "GameObject"}]})");
    zip.Add("assets/ui/readme.txt", "read me");
    zip.Add("assets/ui/icon.png", Png(4, 2));
    zip.Add("assets/ui/Panel.prefab", R"({"name": "Panel"})");
    auto path = (dir_ / file).string();
    zip.WriteFile(path);
    return path;
  }
  fs::path dir_;
};

TEST_F(BundleTest, NamesTypesAndCaching) {
  auto* bundle = AssetBundle::LoadFromFile(MakeBundle("ui.unity3d"));
  ASSERT_NE(bundle, nullptr);
  // Names come back in index order and in lower case: Panel.prefab is reported as panel.prefab.
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"assets/ui/readme.txt", "assets/ui/icon.png", "assets/ui/panel.prefab"}));
  EXPECT_FALSE(bundle->isStreamedSceneAssetBundle());
  // The same asset is found by full path, by file name, in another case and without its extension.
  for (const char* name : {"assets/ui/readme.txt", "readme.txt", "README.TXT", "readme"})
    EXPECT_NE(bundle->LoadAsset<TextAsset>(name), nullptr) << name;
  EXPECT_TRUE(bundle->Contains("panel.prefab"));
  EXPECT_EQ(bundle->LoadAsset("missing.txt"), nullptr);
  // Wrong type: null, and no exception.
  EXPECT_EQ(bundle->LoadAsset("readme.txt", AssetKind::Texture2D), nullptr);
  EXPECT_EQ(bundle->LoadAsset("panel.prefab", AssetKind::TextAsset), nullptr);
  // The same object while it lives; a texture also serves as a sprite over the whole image.
  auto* icon = bundle->LoadAsset<Texture2D>("icon.png");
  // Loading twice must give the same pointer, not a second copy; the sprite check below relies on
  // the same rule for its texture.
  EXPECT_EQ(icon, bundle->LoadAsset<Texture2D>("icon.png"));
  auto* sprite = bundle->LoadAsset<Sprite>("icon.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture(), icon);
  // No sprite description is packed here, so the rectangle spans the full width of the 4 x 2
  // image.
  EXPECT_FLOAT_EQ(sprite->rect().width, 4.0f);
  EXPECT_EQ(bundle->LoadAllAssets(AssetKind::GameObject).size(), 1u);
  // One object for each index entry; the sprite made from the icon above does not add a fourth.
  EXPECT_EQ(bundle->LoadAllAssets().size(), 3u);
}

// Both files carry the same name in bundle.json, and that name is what clashes, not the path.
// Unloading the first bundle frees the name, after which the copy loads.
TEST_F(BundleTest, SameBundleTwiceIsAnErrorUntilUnloaded) {
  auto path = MakeBundle("ui.unity3d");
  auto copy = dir_ / "copy.unity3d";
  fs::copy_file(path, copy);
  auto* first = AssetBundle::LoadFromFile(path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AssetBundle::LoadFromFile(copy.string()), nullptr);
  EXPECT_EQ(Count(LogType::Error), 1u);
  // False leaves loaded assets alone, but the bundle object itself is still destroyed.
  first->Unload(false);
  EXPECT_TRUE(first->destroyed());
  EXPECT_NE(AssetBundle::LoadFromFile(copy.string()), nullptr);
}

// The Ref handles compare equal to null once their object is destroyed, so they can be examined
// after the unload, where a raw pointer would dangle. Unload(false) must leave the text alive;
// Unload(true) must take the text, the prefab, the sprite and the bundle with it.
TEST_F(BundleTest, UnloadKeepsOrDestroysLoadedObjects) {
  // The two bundles get different inner names, so neither load can be refused as a duplicate.
  auto* a = AssetBundle::LoadFromFile(MakeBundle("a.unity3d", "a"));
  Ref<TextAsset> keptText = a->LoadAsset<TextAsset>("readme");
  a->Unload(false);
  EXPECT_NE(keptText, nullptr);

  auto* b = AssetBundle::LoadFromFile(MakeBundle("b.unity3d", "b"));
  Ref<TextAsset> text = b->LoadAsset<TextAsset>("readme");
  Ref<GameObject> prefab = b->LoadAsset<GameObject>("panel");
  Ref<Sprite> sprite = b->LoadAsset<Sprite>("icon");
  Ref<AssetBundle> ref = b;
  b->Unload(true);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(prefab, nullptr);
  EXPECT_EQ(sprite, nullptr);
  EXPECT_EQ(ref, nullptr);
}

// Two levels of failure are told apart: an archive or index that cannot be read gives no bundle at
// all, while an index entry whose data is absent gives a bundle whose load of that one asset
// returns null.
TEST_F(BundleTest, BadArchivesAreErrorsNotCrashes) {
  std::string good = assettest::ReadFile(MakeBundle("good.unity3d"));
  ZipWriter noIndex;
  noIndex.Add("assets/x.txt", "x");
  ZipWriter badIndex;
  badIndex.Add("bundle.json", "{ not json");
  ZipWriter numberName;
  numberName.Add("bundle.json", R"({"name": 5, "assets": [{"name": 1}]})");
  ZipWriter missingEntry;
  missingEntry.Add("bundle.json", R"({"name": "m", "assets": [{"name": "gone.txt", "type": "TextAsset"}]})");
  // The index entry claims to be 4 GB: refused, not allocated.
  ZipWriter small;
  small.Add("bundle.json", R"({"name": "s"})");
  std::string huge = small.Build();
  // The signature that opens a central directory record in a ZIP file. The explicit length 4 makes
  // the string take exactly these four bytes.
  auto central = huge.find(std::string("PK\x01\x02", 4));
  ASSERT_NE(central, std::string::npos);
  // Offset 24 in that record is the uncompressed size, 32 bits wide. Four bytes of F0 make it
  // 4042322160, and since they are equal their order does not matter.
  for (int i = 0; i < 4; ++i) huge[central + 24 + i] = '\xF0';
  std::string flipped = good;
  // XOR with a value other than zero is certain to change the byte.
  flipped[flipped.size() / 3] ^= 0x5a;  // damages compressed data
  struct Case {
    std::string name, bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "hello, not a zip"},
      {"truncated", good.substr(0, good.size() / 2)},
      {"no index", noIndex.Build()},
      {"bad index", badIndex.Build()},
      {"wrong kinds", numberName.Build()},
      {"huge entry", huge},
  };
  // Each damaged archive goes through both the file and the memory path, which must refuse it
  // alike.
  for (const auto& c : cases) {
    assettest::WriteFile(dir_ / (c.name + ".unity3d"), c.bytes);
    EXPECT_EQ(AssetBundle::LoadFromFile((dir_ / (c.name + ".unity3d")).string()), nullptr) << c.name;
    EXPECT_EQ(AssetBundle::LoadFromMemory(c.bytes, c.name), nullptr) << c.name;
  }
  // Exactly one error for each refused load: 7 cases by 2 ways is 14. The count is taken before
  // the absent file below is tried, so that load has no part in it.
  EXPECT_EQ(Count(LogType::Error), 2 * std::size(cases));
  EXPECT_EQ(AssetBundle::LoadFromFile((dir_ / "nothing.unity3d").string()), nullptr);

  auto* m = AssetBundle::LoadFromMemory(missingEntry.Build());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->LoadAsset("gone.txt"), nullptr);
  // Damaged data either fails to open or fails per asset; never a crash.
  if (auto* f = AssetBundle::LoadFromMemory(flipped, "flipped")) {
    // The results are dropped on purpose: which of the three assets the changed byte hits depends
    // on the archive's layout.
    for (const char* n : {"readme", "icon", "panel"}) (void)f->LoadAsset(n);
  }
}

// A coroutine that notes the frame index at each stage. The path is taken by value and so lives in
// the coroutine's own frame; the log is a reference, so the caller's vector must outlive the
// routine.
Routine LoadAsync(std::string path, std::vector<std::string>& log) {
  auto request = AssetBundle::LoadFromFileAsync(path);
  log.push_back("started " + std::to_string(Engine::frameIndex()));
  co_await request;
  AssetBundle* bundle = request.assetBundle();
  log.push_back("bundle " + std::to_string(Engine::frameIndex()) + (bundle ? " ok" : " null"));
  // After a failed load the log ends with two entries, where a good one has three.
  if (!bundle) co_return;
  auto assetRequest = bundle->LoadAssetAsync("readme.txt", AssetKind::TextAsset);
  // Even from an open bundle, the asset must not be ready at once in the frame that asks for it.
  EXPECT_FALSE(assetRequest.isDone());
  co_await assetRequest;
  auto* text = dynamic_cast<TextAsset*>(assetRequest.asset());
  log.push_back("asset " + std::to_string(Engine::frameIndex()) + " " + (text ? text->text() : "null"));
}

// Each await must cost exactly one frame. If the routine starts in frame 12, the log reads
// "started 12", "bundle 13 ok", "asset 14 read me"; for the absent file it stops at "bundle 13
// null", so failure takes as long as success.
TEST_F(BundleTest, AsynchronousLoadsCompleteOnLaterFrames) {
  auto path = MakeBundle("ui.unity3d");
  auto* runner = MakeRunner();
  for (std::string file : {path, (dir_ / "none.unity3d").string()}) {
    std::vector<std::string> log;
    // Started early in a frame (its input phase), as a behaviour would.
    bool started = false;
    // The hook runs in every frame, so the flag keeps it from starting a second routine. It
    // captures locals of this loop by reference and therefore has to be removed before the
    // iteration ends.
    int hook = Engine::AddPhaseHook(Phase::Input, [&] {
      if (!started) runner->StartCoroutine(LoadAsync(file, log));
      started = true;
    });
    // The start and the two awaits span three frames, so four leave one to spare.
    Frames(4);
    Engine::RemovePhaseHook(hook);
    ASSERT_GE(log.size(), 2u) << file;
    // "started " is eight characters long, so the number begins at index 8.
    std::int64_t f0 = std::stoll(log[0].substr(8));
    EXPECT_EQ(log[1].rfind("bundle " + std::to_string(f0 + 1), 0), 0u) << log[1];
    if (file == path) {
      EXPECT_EQ(log[1], "bundle " + std::to_string(f0 + 1) + " ok");
      ASSERT_EQ(log.size(), 3u);
      EXPECT_EQ(log[2], "asset " + std::to_string(f0 + 2) + " read me");
    } else {
      EXPECT_EQ(log[1], "bundle " + std::to_string(f0 + 1) + " null");
    }
  }
}

// Dependencies must come out with each bundle after the ones it needs. For ui, walking common
// first yields base, then fonts, then common; fonts and base are met again but listed once. Asking
// twice checks that the first answer leaves nothing behind that changes the second.
TEST_F(BundleTest, ManifestDependenciesAreTransitiveAndStable) {
  auto* m = AssetBundleManifest::FromJson("m", R"({"bundles": [
    {"name": "ui", "dependencies": ["common", "fonts"]},
    {"name": "common", "dependencies": ["base", "fonts"]},
    {"name": "fonts", "dependencies": ["base"]},
    {"name": "base", "hash": "000102030405060708090a0b0c0d0e0f"},
    {"name": "loop1", "dependencies": ["loop2"]},
    {"name": "loop2", "dependencies": ["loop1"]}]})");
  ASSERT_NE(m, nullptr);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(m->GetAllDependencies("ui"), (std::vector<std::string>{"base", "fonts", "common"}));
  // A cycle must end the walk, and the bundle asked about is not listed as its own dependency.
  EXPECT_EQ(m->GetAllDependencies("loop1"), std::vector<std::string>{"loop2"});
  EXPECT_EQ(m->GetAllDependencies("unknown"), std::vector<std::string>{});
  EXPECT_EQ(m->GetAssetBundleHash("base").ToString(), "000102030405060708090a0b0c0d0e0f");
  // The ui entry has no hash, which reads as an invalid hash and not as an error.
  EXPECT_FALSE(m->GetAssetBundleHash("ui").isValid());
  EXPECT_EQ(AssetBundleManifest::FromJson("bad", "[]"), nullptr);
}

// Paths are relative to the Resources folder under the data path and leave out the extension. The
// kind asked for picks the result, so one path can serve as both texture and sprite.
TEST_F(BundleTest, ResourcesLoadByPathAndKind) {
  Application::setDataPath(dir_.string());
  assettest::WriteFile(dir_ / "Resources/ui/coin.png", Png(6, 3));
  // The side file cuts a 3 x 3 sprite from the 6 x 3 image, hence the width of 3 expected below.
  assettest::WriteFile(dir_ / "Resources/ui/coin.png.sprite.json", R"({"rect": [0, 0, 3, 3], "pivot": [0.5, 0]})");
  assettest::WriteFile(dir_ / "Resources/config/table.json", "{\"a\": 1}");
  assettest::WriteFile(dir_ / "Resources/Hero.prefab", R"({"name": "Hero"})");
  auto* sprite = Resources::Load<Sprite>("ui/coin");
  ASSERT_NE(sprite, nullptr);
  EXPECT_FLOAT_EQ(sprite->rect().width, 3.0f);
  EXPECT_EQ(sprite->texture(), Resources::Load<Texture2D>("ui/coin"));
  EXPECT_EQ(Resources::Load<TextAsset>("config/table")->text(), "{\"a\": 1}");
  auto* hero = Resources::Load<GameObject>("Hero");
  ASSERT_NE(hero, nullptr);
  // The load without a kind must find the same live object.
  EXPECT_EQ(hero, Resources::Load("Hero"));
  // The file exists, but an image does not load as text: null, as with a path that is not there.
  EXPECT_EQ(Resources::Load<TextAsset>("ui/coin"), nullptr);
  EXPECT_EQ(Resources::Load("nothing/here"), nullptr);
  EXPECT_EQ(Resources::Load("../outside"), nullptr);

  // Held as a handle because the next call destroys the object and the test then looks at it.
  Ref<TextAsset> table = Resources::Load<TextAsset>("config/table");
  Resources::UnloadAsset(table.get());
  EXPECT_EQ(table, nullptr);
  Resources::UnloadAsset(hero);  // a game object: refused
  EXPECT_EQ(Count(LogType::Error), 1u);
  // The operation is still pending when the call returns and completes within the next frame, so
  // callers have to wait for it.
  auto op = Resources::UnloadUnusedAssets();
  EXPECT_FALSE(op.isDone());
  Frames(1);
  EXPECT_TRUE(op.isDone());
  EXPECT_NE(Resources::Load<TextAsset>("config/table"), nullptr);  // loads afresh
}

TEST_F(BundleTest, ClearCacheEmptiesTheCacheFolder) {
  Application::setTemporaryCachePath((dir_ / "tmp").string());
  // A cache folder that does not exist counts as cleared.
  EXPECT_TRUE(Caching::ClearCache());  // nothing there yet
  assettest::WriteFile(fs::path(Caching::cachePath()) / "x/y.bin", "cached");
  EXPECT_TRUE(Caching::ClearCache());
  // The folder itself goes, not just its contents.
  EXPECT_FALSE(fs::exists(Caching::cachePath()));
}

}  // namespace
