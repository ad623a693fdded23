// The content packer end to end: a source tree in, bundles, manifest, file list and app folder
// out, loaded back through the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "apps/contentpack/contentpack.h"
#include "host/engine/assets/asset_bundle_manifest.h"
#include "host/engine/assets/audio_clip.h"
#include "host/engine/assets/image_codec.h"
#include "host/engine/assets/scriptable_object.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/assets/text_asset.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "tests/host/engine/assets/assets_test_util.h"
#include "tests/host/engine/web/web_test_server.h"

using namespace engine;
namespace fs = std::filesystem;
namespace cp = shell::contentpack;
using assettest::ReadFile;
using assettest::WriteFile;

namespace {

// Pixel i gets red i * 13 and green i * 7, both cut to a byte, so pixel 1 is (13, 7, 99, 255).
// Neighbours differ, which lets a pixel-by-pixel comparison notice shifted or swapped data that a
// plain colour would hide.
std::string Png(int w, int h) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {std::uint8_t(i * 13), std::uint8_t(i * 7), 99, 255});
  return image_codec::EncodePNG(w, h, rgba, 4);
}

// Builds a silent mono WAV file with 16-bit samples. For 4410 frames the data is 8820 bytes, and
// at 44100 Hz the byte rate is 88200.
std::string Wav(int frames, int rate) {
  // WAV numbers are stored low byte first: 16 becomes the bytes 16, 0, 0, 0. The shifts give this
  // on a host of any byte order.
  auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  std::string data(static_cast<std::size_t>(frames) * 2, '\0');
  std::string body = "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" +
                     u32(data.size()) + data;
  // The RIFF size leaves out its own eight-byte header: 36 bytes of format and chunk headers plus
  // the data, so 8856 for 8820 bytes of samples.
  return "RIFF" + u32(body.size()) + body;
}

// A small content source tree.
fs::path MakeSource() {
  fs::path src = webtest::TempDir("content_src");
  // The bundles are listed with dependents first, and login names common before base although
  // common needs base. The order written here thus differs from dependency order, and the tests
  // can tell the two apart.
  WriteFile(src / "content.json", R"({
    "listVersion": 7,
    "scripts": {"source": "scripts"},
    "bundles": [
      {"name": "assets/res/ui/login", "source": "bundles/login",
       "dependencies": ["assets/res/common", "assets/res/base"]},
      {"name": "assets/res/common", "source": "bundles/common", "dependencies": ["assets/res/base"]},
      {"name": "assets/res/base", "source": "bundles/base"},
      {"name": "scenes/battle", "source": "bundles/battle"}
    ],
    "resources": "Resources",
    "scenes": ["scenes/Boot.json"]
  })");
  // Scripts are grouped by folder: main.lua lands in the bundle lua, the two files of ui/Main in
  // lua_ui_main. The text file beside them must not be packed.
  WriteFile(src / "scripts/main.lua", "print('main')\n");
  WriteFile(src / "scripts/ui/Main/login.lua", "return 'login'\n");
  WriteFile(src / "scripts/ui/Main/list.lua", "return 'list'\n");
  WriteFile(src / "scripts/notes.txt", "not a script");
  WriteFile(src / "bundles/login/panel.prefab", R"({"name": "LoginPanel", "children": [{"name": "Button"}]})");
  WriteFile(src / "bundles/login/strings.txt", "Hello");
  WriteFile(src / "bundles/common/atlas.png", Png(8, 4));
  WriteFile(src / "bundles/common/atlas.png.sprite.json", R"({"rect": [2, 0, 4, 4], "pivot": [0, 1], "pixelsPerUnit": 50})");
  WriteFile(src / "bundles/common/click.wav", Wav(4410, 44100));
  WriteFile(src / "bundles/base/icon.png", Png(2, 2));
  WriteFile(src / "bundles/battle/Battle.scene.json", R"({"name": "Battle", "objects": [{"name": "Arena"}]})");
  WriteFile(src / "Resources/ui/coin.png", Png(3, 3));
  WriteFile(src / "Resources/config.json", "{}");
  WriteFile(src / "scenes/Boot.json", R"({"name": "Boot", "objects": []})");
  return src;
}

class ContentPackTest : public assettest::AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    // A fresh tree for each test, so tests are free to overwrite content.json or add files.
    src_ = MakeSource();
    out_ = webtest::TempDir("content_out");
  }
  // Bundles are unloaded by the base class before the folders they came from are deleted.
  void TearDown() override {
    AssetTest::TearDown();
    fs::remove_all(src_);
    fs::remove_all(out_);
  }
  fs::path Streaming() const { return out_ / "StreamingAssets"; }
  fs::path src_, out_;
};

TEST_F(ContentPackTest, BuildsBundlesThatLoadBack) {
  auto result = cp::Build(src_.string(), out_.string());
  std::string described = result.Describe();
  EXPECT_NE(described.find("script bundle: StreamingAssets/luabundles/lua_ui_main.unity3d (2 scripts)"), std::string::npos)
      << described;
  EXPECT_NE(described.find("scene bundle: StreamingAssets/scenes/battle.unity3d (1 scenes)"), std::string::npos);

  // Manifest: every bundle, transitive dependencies with every bundle after its own.
  auto* manifestBundle = AssetBundle::LoadFromFile((Streaming() / "manifest").string());
  ASSERT_NE(manifestBundle, nullptr);
  auto* manifest = manifestBundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
  ASSERT_NE(manifest, nullptr);
  // The script bundles are not part of the manifest, although the file list does name them. The
  // names come sorted and with the .unity3d ending that the source leaves out.
  EXPECT_EQ(manifest->GetAllAssetBundles(),
            (std::vector<std::string>{"assets/res/base.unity3d", "assets/res/common.unity3d",
                                      "assets/res/ui/login.unity3d", "scenes/battle.unity3d"}));
  // Load order: base before common, because common needs it. The direct list below keeps the order
  // of content.json instead.
  EXPECT_EQ(manifest->GetAllDependencies("assets/res/ui/login.unity3d"),
            (std::vector<std::string>{"assets/res/base.unity3d", "assets/res/common.unity3d"}));
  EXPECT_EQ(manifest->GetDirectDependencies("assets/res/ui/login.unity3d"),
            (std::vector<std::string>{"assets/res/common.unity3d", "assets/res/base.unity3d"}));
  // The hash is the MD5 of the finished bundle file, so it can be recomputed from the bytes on
  // disk.
  EXPECT_EQ(manifest->GetAssetBundleHash("assets/res/base.unity3d").ToString(),
            cp::Md5Hex(ReadFile(Streaming() / "assets/res/base.unity3d")));

  // Login opens although neither of the bundles it depends on has been loaded yet.
  auto* login = AssetBundle::LoadFromFile((Streaming() / "assets/res/ui/login.unity3d").string());
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->GetAllAssetNames(),
            (std::vector<std::string>{"assets/res/ui/login/panel.prefab", "assets/res/ui/login/strings.txt"}));
  auto* panel = login->LoadAsset<GameObject>("panel.prefab");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->name(), "LoginPanel");
  EXPECT_EQ(login->LoadAsset<TextAsset>("strings.txt")->text(), "Hello");

  auto* common = AssetBundle::LoadFromFile((Streaming() / "assets/res/common.unity3d").string());
  ASSERT_NE(common, nullptr);
  auto* atlas = common->LoadAsset<Texture2D>("atlas.png");
  ASSERT_NE(atlas, nullptr);
  // Decoded straight from the same PNG bytes without passing through the packer, as the reference
  // for the 8 x 4 = 32 pixels.
  auto* original = Texture2D::FromImage("o", Png(8, 4));
  EXPECT_EQ(atlas->GetPixels32().size(), 32u);
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(atlas->GetPixels32()[i] == original->GetPixels32()[i]);
  // The sprite's rectangle and scale come from the side file, which therefore has to travel into
  // the bundle together with the image.
  auto* sprite = common->LoadAsset<Sprite>("atlas");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture(), atlas);
  EXPECT_FLOAT_EQ(sprite->rect().x, 2.0f);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 50.0f);
  // 4410 frames at 44100 Hz last 0.1 seconds.
  EXPECT_FLOAT_EQ(common->LoadAsset<AudioClip>("click.wav")->length(), 0.1f);

  // Scene bundle: its scenes load by name while it is loaded.
  auto* battle = AssetBundle::LoadFromFile((Streaming() / "scenes/battle.unity3d").string());
  ASSERT_NE(battle, nullptr);
  EXPECT_TRUE(battle->isStreamedSceneAssetBundle());
  EXPECT_TRUE(SceneManager::HasScene("Battle"));
  ASSERT_TRUE(SceneManager::LoadScene("Battle"));
  EXPECT_NE(GameObject::Find("Arena"), nullptr);
  // Unloading has to withdraw the scene name as well, or a later load would look for a scene whose
  // bundle is gone.
  battle->Unload(true);
  EXPECT_FALSE(SceneManager::HasScene("Battle"));

  // Script bundles as the script loader looks them up.
  auto* scripts = AssetBundle::LoadFromFile((Streaming() / "luabundles/lua_ui_main.unity3d").string());
  ASSERT_NE(scripts, nullptr);
  // Scripts are packed as text assets under their file name plus .bytes, with the content
  // unchanged.
  EXPECT_EQ(scripts->LoadAsset<TextAsset>("login.lua.bytes")->text(), "return 'login'\n");
  auto* top = AssetBundle::LoadFromFile((Streaming() / "luabundles/lua.unity3d").string());
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->GetAllAssetNames(), std::vector<std::string>{"lua/main.lua.bytes"});

  // App folder: resources, scene list.
  EXPECT_TRUE(fs::exists(out_ / "Resources/ui/coin.png"));
  EXPECT_EQ(ReadFile(out_ / "scenes.json").find("\"scenes/Boot.json\"") != std::string::npos, true);
  EXPECT_TRUE(fs::exists(out_ / "scenes/Boot.json"));
}

// Reads files.txt back and recomputes every entry from the shipped files. A line is name|md5|size,
// with the name relative to StreamingAssets; the first line has a fourth field, the listVersion of
// content.json, here 7.
TEST_F(ContentPackTest, FileListDescribesEveryShippedFile) {
  cp::Build(src_.string(), out_.string());
  std::string list = ReadFile(Streaming() / "files.txt");
  std::vector<std::string> lines;
  std::stringstream in(list);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> f;
    std::stringstream ls(lines[i]);
    for (std::string part; std::getline(ls, part, '|');) f.push_back(part);
    // An assertion, because the fields are indexed below and a short line would be read out of
    // bounds.
    ASSERT_EQ(f.size(), i == 0 ? 4u : 3u) << lines[i];
    if (i == 0) {
      EXPECT_EQ(f[3], "7");
    }
    std::string bytes = ReadFile(Streaming() / f[0]);
    EXPECT_EQ(f[1], cp::Md5Hex(bytes));
    EXPECT_EQ(f[2], std::to_string(bytes.size()));
    names.push_back(f[0]);
  }
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // The exact set: script bundles and the manifest are included, while files.txt does not list
  // itself.
  EXPECT_EQ(names, (std::vector<std::string>{"assets/res/base.unity3d", "assets/res/common.unity3d",
                                             "assets/res/ui/login.unity3d", "luabundles/lua.unity3d",
                                             "luabundles/lua_ui_main.unity3d", "manifest", "scenes/battle.unity3d"}));
}

// The output may depend on nothing but the content of the source tree. The second build therefore
// runs with the clock zone and the file times changed, and goes to another folder so that both
// results can be compared.
TEST_F(ContentPackTest, SecondRunIsByteIdentical) {
  fs::path second = webtest::TempDir("content_out2");
  cp::Build(src_.string(), out_.string());
  // Another time zone and later file times give the same bytes.
  setenv("TZ", "Asia/Tokyo", 1);
  // Makes the C library take over the changed TZ; the same call follows once the variable is
  // removed.
  tzset();
  // ZIP entries have room for a modification time, so new file times would show up in the bytes if
  // the packer copied them.
  for (auto& e : fs::recursive_directory_iterator(src_))
    if (e.is_regular_file()) fs::last_write_time(e.path(), fs::file_time_type::clock::now());
  cp::Build(src_.string(), second.string());
  unsetenv("TZ");
  tzset();
  cp::Build(src_.string(), out_.string());  // rebuilding over an earlier output changes nothing either
  // Paths are kept relative to their own root, otherwise the two lists could not match.
  std::vector<fs::path> a, b;
  for (auto& e : fs::recursive_directory_iterator(out_))
    if (e.is_regular_file()) a.push_back(fs::relative(e.path(), out_));
  for (auto& e : fs::recursive_directory_iterator(second))
    if (e.is_regular_file()) b.push_back(fs::relative(e.path(), second));
  // Directory iteration has no fixed order, so both lists are sorted before they are compared.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  ASSERT_EQ(a, b);
  // Keeps two builds that are equal only because they are nearly empty from passing: at least nine
  // files are required.
  EXPECT_GT(a.size(), 8u);
  for (const auto& p : a) EXPECT_EQ(ReadFile(out_ / p), ReadFile(second / p)) << p;
  fs::remove_all(second);
}

// A data asset type for the packed asset files.
class PackedPalette : public ScriptableObject {
 public:
  std::vector<Color> colours;
  Ref<Texture2D> swatch;
};
// The lambda is called while globals are initialised, before the tests run, so the type is known
// by the time a packed file names it.
const bool kPaletteRegistered = [] {
  TypeRegistry::Instance()
      .Register<PackedPalette, ScriptableObject>("PackedPalette")
      .Field("colours", &PackedPalette::colours)
      .Field("swatch", &PackedPalette::swatch);
  return true;
}();

TEST_F(ContentPackTest, AssetFilesArePackedAsScriptableObjects) {
  // Replaces the whole description: this build has a single bundle and no scripts, resources or
  // scenes.
  WriteFile(src_ / "content.json", R"({"bundles": [{"name": "assets/res/theme", "source": "bundles/theme"}]})");
  WriteFile(src_ / "bundles/theme/palette.asset",
            R"({"type": "PackedPalette", "colours": [[1, 0, 0], [0, 0, 1, 0.5]], "swatch": {"asset": "swatch.png"}})");
  WriteFile(src_ / "bundles/theme/swatch.png", Png(2, 2));
  auto result = cp::Build(src_.string(), out_.string());
  // Two assets, the palette and the image it points to; the reference does not add another.
  EXPECT_NE(result.Describe().find("assets/res/theme.unity3d (2 assets)"), std::string::npos) << result.Describe();
  auto* theme = AssetBundle::LoadFromFile((Streaming() / "assets/res/theme.unity3d").string());
  ASSERT_NE(theme, nullptr);
  auto* palette = theme->LoadAsset<PackedPalette>("palette");
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(palette->colours.size(), 2u);
  // The second colour gives its alpha as a fourth number; the first has three and is accepted too.
  EXPECT_FLOAT_EQ(palette->colours[1].a, 0.5f);
  // The reference must resolve to the very object the bundle hands out for that image, not to a
  // copy.
  EXPECT_EQ(palette->swatch.get(), theme->LoadAsset<Texture2D>("swatch"));
  theme->Unload(true);

  // An asset file that is not JSON, or does not name its type, stops the build.
  for (const char* bad : {"{oops", R"({"colours": []})", R"([{"type": "PackedPalette"}])"}) {
    // Each round overwrites the same file, so the bad palette is the one thing that changes
    // between builds.
    WriteFile(src_ / "bundles/theme/palette.asset", bad);
    try {
      cp::Build(src_.string(), out_.string());
      // Reached when Build returns normally. An exception of another type is not caught here and
      // fails the test through the framework.
      ADD_FAILURE() << "no error for " << bad;
    } catch (const cp::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("palette.asset"), std::string::npos) << e.what();
    }
  }
}

// Each description has one kind of mistake, and the error text has to identify it. Dependency
// names get their ending before they are looked up, which is why "nope" is reported as
// 'nope.unity3d'. The cycle case uses two folders that exist, so that the loop between a and b is
// the error found.
TEST_F(ContentPackTest, BadSourcesAreClearErrors) {
  struct Case {
    std::string content;
    std::string message;
  } cases[] = {
      {R"({"bundles": [{"name": "a", "source": "bundles/base", "dependencies": ["nope"]}]})", "unknown bundle 'nope.unity3d'"},
      {R"({"bundles": [{"name": "a", "source": "bundles/base", "dependencies": ["b"]},
                       {"name": "b", "source": "bundles/login", "dependencies": ["a"]}]})", "cycle"},
      {R"({"bundles": [{"name": "../x", "source": "bundles/base"}]})", "must not contain"},
      {R"({"bundles": [{"name": "a", "source": "missing"}]})", "missing folder"},
      {R"({"scenes": ["scenes/Nope.json"]})", "cannot read"},
      {"{not json", "content.json:1:3: malformed JSON"},
      {"[1, 2]", "is not a JSON object"},
      {R"({"bundles": [{"name": "a", "source": "bundles/base", "dependencies": [3]}]})", "wrong kind"},
  };
  for (const auto& c : cases) {
    // Only the description changes; the source folders stay as MakeSource left them, so "missing"
    // and scenes/Nope.json are truly absent while bundles/base is there.
    WriteFile(src_ / "content.json", c.content);
    try {
      cp::Build(src_.string(), out_.string());
      ADD_FAILURE() << "no error for " << c.content;
    } catch (const cp::ContentError& e) {
      // Compares a part of the message, leaving the wording around it free to change.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
