// Bundle store: name resolution, queued requests with one load per bundle, reference counts with
// dependencies, releases, the asset cache and bad input. Bundles are built by the content packer.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "host/engine/assets/text_asset.h"
#include "host/engine/core/transform.h"
#include "host/engine/ui/rect_transform.h"
#include "tests/src/assets/assets_fixture.h"

namespace shell::testing {
namespace {

using Assets = std::vector<engine::Object*>;

// Records answers in the order they arrive, each with the tag of its request, and reads the three
// reference counts in one go. A count of -1 stands for a bundle that is not loaded.
class BundleStoreTest : public AssetsFixture {
 protected:
  // A counted request; the answers land in `answers`.
  void Request(const std::string& path, std::string tag) {
    // The tag is captured by value because the callback runs frames after this call has returned.
    store->RequestPrefab(path, [this, tag](const Assets& a) { answers.push_back({tag, a}); });
  }
  std::map<std::string, int> Counts() {
    return {{"common", store->ReferenceCount(kCommon)}, {"ui", store->ReferenceCount(kUi)},
            {"deep", store->ReferenceCount(kDeep)}};
  }
  std::vector<std::pair<std::string, Assets>> answers;
};

// A short name is matched without regard to case or a missing extension, and must be in the
// manifest. A name with a slash is taken as a full path, so it resolves even when no such bundle
// is listed.
TEST_F(BundleStoreTest, ResolvesNames) {
  MakeStore();
  struct Case {
    const char* name;
    std::optional<std::string> expected;
  } cases[] = {
      {"manifest", "manifest"},                                  // the manifest bundle, as it is
      {"UI", std::string(kUi)},                                  // short name: the manifest's full entry
      {"ui.unity3d", std::string(kUi)},
      {"Assets/Res/UI", std::string(kUi)},                       // with '/': lower-cased, not looked up
      {"Assets/Other/Thing.unity3d", "assets/other/thing.unity3d"},
      {"nothing", std::nullopt},                                 // no entry matches
  };
  for (const auto& c : cases) EXPECT_EQ(store->GetRealBundleName(c.name), c.expected) << c.name;
}

TEST_F(BundleStoreTest, ThreeRequestsShareOneLoadAndAnswerInOrder) {
  MakeStore();
  // Taken after the manifest has loaded, so that its own load does not enter the difference below.
  const int loadsBefore = store->bundleLoadCount();
  Request("ui/Panel", "a");
  Request("ui/Dialog", "b");
  Request("ui/Item", "c");
  EXPECT_TRUE(answers.empty());  // never inside the request call
  EXPECT_TRUE(store->IsLoading(kUi));
  Step();
  // The bundle must still be loading here, or the fourth request would not test joining a pending
  // load.
  ASSERT_TRUE(store->IsLoading(kUi));
  Request("ui/Panel", "d");  // joins the pending load
  ASSERT_TRUE(StepUntil([&] { return answers.size() == 4; }));
  EXPECT_EQ(store->bundleLoadCount() - loadsBefore, 2);  // ui and its dependency, once each
  std::vector<std::string> order;
  for (auto& [tag, a] : answers) order.push_back(tag);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
  // A request for a single prefab still answers with a list, here of one entry.
  ASSERT_EQ(answers[0].second.size(), 1u);
  ASSERT_NE(answers[0].second[0], nullptr);
  EXPECT_EQ(answers[0].second[0]->name(), "Panel");
  EXPECT_EQ(answers[1].second[0]->name(), "Dialog");
  EXPECT_EQ(answers[0].second[0], answers[3].second[0]);  // the cached prefab
  // Each request counts once on the bundle and once on its dependency, although the file was
  // loaded only once.
  EXPECT_EQ(store->ReferenceCount(kUi), 4);
  EXPECT_EQ(store->ReferenceCount(kCommon), 4);

  // A loaded bundle answers one frame later, and the load is not repeated.
  Request("ui/Dialog", "e");
  // Even with the bundle in memory, the answer never comes inside the request call.
  EXPECT_EQ(answers.size(), 4u);
  Step();
  EXPECT_EQ(answers.size(), 5u);
  EXPECT_EQ(store->bundleLoadCount() - loadsBefore, 2);
  EXPECT_EQ(store->ReferenceCount(kUi), 5);
  // Two requests during that one-frame wait both count.
  Request("ui/Dialog", "f");
  Request("ui/Item", "g");
  Step();
  EXPECT_EQ(answers.size(), 7u);
  EXPECT_EQ(store->ReferenceCount(kUi), 7);
  EXPECT_EQ(store->ReferenceCount(kCommon), 7);
  EXPECT_EQ(errors, "");
}

TEST_F(BundleStoreTest, DependenciesLoadFirstAndRefcountsFollowRequestsAndReleases) {
  MakeStore();
  // Dependencies are loaded by the time the bundle answers.
  int commonAtAnswer = -2;
  // -2 marks a callback that has not run yet, since -1 is already a valid count for an unloaded
  // bundle.
  store->RequestPrefab("ui/Panel", [&](const Assets&) { commonAtAnswer = store->ReferenceCount(kCommon); });
  ASSERT_TRUE(StepUntil([&] { return commonAtAnswer != -2; }));
  EXPECT_GE(commonAtAnswer, 1);
  // One release undoes one request, on the bundle and on its dependency, and a bundle that reaches
  // zero is unloaded.
  store->ReleaseBundle("ui");
  EXPECT_EQ(Counts(), (std::map<std::string, int>{{"common", -1}, {"ui", -1}, {"deep", -1}}));

  // One request or release and the counts expected right after it. The operation word and its
  // space take four characters, which is why the bundle name starts at index 4.
  struct StepCase {
    std::string op;  // "req X" or "rel X"
    int common, ui, deep;
  };
  // In the first sequence two ui requests and one for common bring common to 3. Releasing ui
  // lowers both bundles, releasing common lowers only common, and the last ui release unloads the
  // two together. In the second, one deep request counts exactly 1 on ui and on common, though
  // common is reached only through ui.
  const std::vector<std::vector<StepCase>> sequences = {
      {{"req ui", 1, 1, -1},
       {"req ui", 2, 2, -1},
       {"req common", 3, 2, -1},
       {"rel ui", 2, 1, -1},
       {"rel common", 1, 1, -1},
       {"rel ui", -1, -1, -1}},
      {{"req deep", 1, 1, 1},
       {"req ui", 2, 2, 1},
       {"rel deep", 1, 1, -1},
       {"rel deep", 1, 1, -1},  // not loaded: nothing changes
       {"rel ui", -1, -1, -1}},
      {{"req ui", 1, 1, -1},
       {"req ui", 2, 2, -1},
       {"rel ui", 1, 1, -1},  // the second release still releases the dependency
       {"rel ui", -1, -1, -1}},
  };
  const std::map<std::string, std::string> prefab = {{"ui", "ui/Panel"}, {"common", "common/Shared"}, {"deep", "deep/Top"}};
  // Every sequence ends with all bundles unloaded, so the next one starts from the same state
  // without a new store.
  for (std::size_t s = 0; s < sequences.size(); ++s) {
    for (const auto& step : sequences[s]) {
      const std::string bundle = step.op.substr(4);
      if (step.op.rfind("req", 0) == 0) {
        bool done = false;
        // The count is compared straight after the step, so the request has to be answered first.
        store->RequestPrefab(prefab.at(bundle), [&](const Assets&) { done = true; });
        ASSERT_TRUE(StepUntil([&] { return done; })) << step.op;
      } else {
        store->ReleaseBundle(bundle);
      }
      EXPECT_EQ(Counts(), (std::map<std::string, int>{{"common", step.common}, {"ui", step.ui}, {"deep", step.deep}}))
          << "sequence " << s << " after " << step.op;
    }
  }
  // Counts of -1 only show the store's bookkeeping; this checks that the engine has really closed
  // the bundles too.
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().size() == 1u);  // the manifest only
  EXPECT_EQ(errors, "");
}

TEST_F(BundleStoreTest, CacheKeepsAssetsByTypeAndDropsThemWithTheirBundle) {
  MakeStore();
  // Later cache sizes are compared with this, so the manifest's entry need not be counted.
  const int before = store->CachedAssetCount();  // the manifest asset
  Assets asPrefab, asAny, all;
  store->RequestAssets(engine::AssetKind::GameObject, "common", {"Shared.prefab"}, [&](const Assets& a) { asPrefab = a; }, {});
  store->RequestAssets(engine::AssetKind::TextAsset, "common", {"Shared.prefab"}, [&](const Assets& a) { asAny = a; }, {});
  store->RequestAssets(engine::AssetKind::Any, "common", {}, [&](const Assets& a) { all = a; }, {});
  // Waiting for the last request is enough, as answers come in request order.
  ASSERT_TRUE(StepUntil([&] { return all.size() == 2; }));
  ASSERT_EQ(asPrefab.size(), 1u);
  EXPECT_NE(asPrefab[0], nullptr);
  ASSERT_EQ(asAny.size(), 1u);
  EXPECT_EQ(asAny[0], nullptr);  // the same name asked as text is not the prefab
  // The bundle holds two assets; the first must be present and the second must be the text file.
  EXPECT_NE(dynamic_cast<engine::TextAsset*>(all[0] ? all[1] : nullptr), nullptr);
  // Shared.prefab is cached once per requested type, including the text lookup that found nothing,
  // and the request for everything adds two more entries.
  EXPECT_EQ(store->CachedAssetCount() - before, 4);
  EXPECT_NE(store->DescribeCache().find("assets/res/common/Shared.prefab#GameObject"), std::string::npos);
  EXPECT_NE(store->DescribeCache().find("assets/res/common/Shared.prefab#TextAsset"), std::string::npos);
  // Three requests hold three references, so it takes three releases to unload the bundle. Its
  // cache entries go with it.
  for (int i = 0; i < 3; ++i) store->ReleaseBundle("common", true);
  EXPECT_EQ(store->ReferenceCount(kCommon), -1);
  EXPECT_EQ(store->CachedAssetCount(), before);
  // Loaded again, the bundle serves live assets, not the destroyed ones.
  Assets again;
  store->RequestAssets(engine::AssetKind::GameObject, "common", {"Shared.prefab"}, [&](const Assets& a) { again = a; }, {});
  ASSERT_TRUE(StepUntil([&] { return !again.empty(); }));
  ASSERT_NE(again[0], nullptr);
  EXPECT_FALSE(again[0]->destroyed());
}

// A callback that throws must not stop the ones queued behind it or leave the bundle marked as
// loading. The exception ends up in the error log.
TEST_F(BundleStoreTest, ThrowingCallbackDoesNotStrandTheQueue) {
  MakeStore();
  int served = 0;
  store->RequestPrefab("ui/Panel", [&](const Assets&) { throw std::runtime_error("boom"); });
  store->RequestPrefab("ui/Dialog", [&](const Assets&) { ++served; });
  ASSERT_TRUE(StepUntil([&] { return served == 1; }));
  EXPECT_NE(errors.find("boom"), std::string::npos);
  EXPECT_FALSE(store->IsLoading(kUi));
  store->RequestPrefab("ui/Item", [&](const Assets&) { ++served; });
  ASSERT_TRUE(StepUntil([&] { return served == 2; }));
  // Panel, Dialog and Item each hold a reference; the request whose callback threw counts as well.
  EXPECT_EQ(store->ReferenceCount(kUi), 3);
}

TEST_F(BundleStoreTest, BadInputIsReportedAndLeavesNothingBehind) {
  MakeStore();
  // A short name the manifest does not list: an error naming it, raised to the caller, nothing
  // queued.
  EXPECT_THROW(store->RequestAssets(engine::AssetKind::GameObject, "Nothing", {"Panel"}, [](const Assets&) {}, {}),
               std::runtime_error);
  // The failure is both logged and thrown, so it shows up even if a caller swallows the exception.
  EXPECT_NE(errors.find("Nothing"), std::string::npos);
  EXPECT_FALSE(store->IsLoading("nothing.unity3d"));
  // A path names its bundle directly; a bundle file that is not there fails the load.
  bool answered = false;
  store->RequestPrefab("nothing/Panel", [&](const Assets&) { answered = true; });
  // No callback will come for a failed load, so the wait watches the loading state instead.
  ASSERT_TRUE(StepUntil([&] { return !store->IsLoading("assets/res/nothing.unity3d"); }));
  EXPECT_FALSE(answered);
  EXPECT_NE(errors.find("assets/res/nothing.unity3d"), std::string::npos);
  EXPECT_EQ(store->ReferenceCount("assets/res/nothing.unity3d"), -1);

  // A missing asset answers a none entry.
  Assets missing{reinterpret_cast<engine::Object*>(1)};
  // The list starts with a dummy non-null pointer that is never dereferenced. That way a null
  // entry can only come from the answer, and the wait can tell "not answered yet" from "asset not
  // found".
  store->RequestPrefab("ui/Missing", [&](const Assets& a) { missing = a; });
  ASSERT_TRUE(StepUntil([&] { return missing.empty() || missing[0] == nullptr; }));
  EXPECT_EQ(missing, Assets{nullptr});
  // The request took a reference although the asset was missing. Without this release ui would
  // stay loaded, and the corrupt file written next would not be read.
  store->ReleaseBundle("ui");

  // A corrupt bundle file: errors, no callback, no reference; its dependency is let go again.
  WriteFile(app / "StreamingAssets" / kUi, "not a zip");
  // Cleared so that the search below finds only messages caused by the corrupt file.
  errors.clear();
  bool called = false;
  store->RequestPrefab("ui/Panel", [&](const Assets&) { called = true; });
  ASSERT_TRUE(StepUntil([&] { return !store->IsLoading(kUi); }));
  // Two further frames give a late callback the chance to show itself.
  Step(2);
  EXPECT_FALSE(called);
  EXPECT_NE(errors.find(kUi), std::string::npos);
  // common itself is intact and is loaded for ui, so -1 here proves its reference was given back
  // when ui failed.
  EXPECT_EQ(Counts(), (std::map<std::string, int>{{"common", -1}, {"ui", -1}, {"deep", -1}}));

  // A corrupt dependency: the dependent bundle is not served and not kept.
  WriteFile(app / "StreamingAssets" / kCommon, "not a zip either");
  errors.clear();
  // The file of deep is intact, but ui and common are both corrupt by now. The error has to name
  // common, the bundle at the end of the dependency chain.
  store->RequestPrefab("deep/Top", [&](const Assets&) { called = true; });
  ASSERT_TRUE(StepUntil([&] { return !store->IsLoading(kDeep); }));
  Step(2);
  EXPECT_FALSE(called);
  EXPECT_NE(errors.find(kCommon), std::string::npos);
  EXPECT_EQ(Counts(), (std::map<std::string, int>{{"common", -1}, {"ui", -1}, {"deep", -1}}));
}

TEST_F(BundleStoreTest, NameTableMapsShippedFileNames) {
  // Written before MakeStore because the table is read on the way to the manifest. A row is
  // "name|shipped name|#bundle" and can rename a folder or a file; both line-ending styles are
  // accepted, and a line without the #bundle mark is skipped.
  WriteFile(app / "StreamingAssets" / "bundlenames.txt",
            "res|res2|#bundle\r\nui.unity3d|ui_v2.unity3d|#bundle\ncommon.unity3d|shared|#bundle\nplain line\n");
  fs::create_directories(app / "StreamingAssets/assets/res2");
  // The files are moved to match the table, so a load can only succeed through the mapped paths.
  fs::rename(app / "StreamingAssets" / kUi, app / "StreamingAssets/assets/res2/ui_v2.unity3d");
  fs::rename(app / "StreamingAssets" / kCommon, app / "StreamingAssets/assets/res2/shared.unity3d");
  MakeStore();
  // Each part of the path is mapped separately: res becomes res2, and ui.unity3d becomes
  // ui_v2.unity3d.
  EXPECT_EQ(store->GetRelativeBundlePath(kUi), "assets/res2/ui_v2.unity3d");
  EXPECT_EQ(store->GetRelativeBundlePath(kCommon), "assets/res2/shared.unity3d");  // extension added once
  // No row names ui.manifest, so only its folder changes.
  EXPECT_EQ(store->GetRelativeBundlePath("assets/res/ui.manifest"), "assets/res2/ui.manifest");
  EXPECT_EQ(store->GetRelativeBundlePath("files.txt"), "files.txt");
  bool done = false;
  // Succeeds only when a real prefab arrives, which also needs common to be found under its new
  // name.
  store->RequestPrefab("ui/Panel", [&](const Assets& a) { done = !a.empty() && a[0]; });
  ASSERT_TRUE(StepUntil([&] { return done; }));
}

TEST_F(BundleStoreTest, NameTableLineWithoutReplacementStopsTheManifest) {
  // The row carries the #bundle mark but no separator, so there is no shipped name to take from
  // it.
  WriteFile(app / "StreamingAssets" / "bundlenames.txt", "broken#bundle\n");
  // MakeStore is not used here, since it expects the manifest to load and this test expects the
  // opposite.
  store = host->AddComponent<BundleStore>();
  bool loaded = false;
  store->LoadManifest(AppConfig::ManifestBundleName, [&] { loaded = true; });
  // There is no event to wait for, so a fixed number of frames passes before checking that nothing
  // loaded.
  Step(5);
  EXPECT_FALSE(loaded);
  EXPECT_NE(errors.find("broken#bundle"), std::string::npos);
}

TEST_F(BundleStoreTest, HelpersAndInstantiation) {
  MakeStore();
  EXPECT_EQ(store->PooledObjectCount(), 0);
  auto* parent = engine::GameObject::Create("Parent");
  for (int i = 0; i < 3; ++i) engine::GameObject::Create("c")->transform()->SetParent(parent->transform());
  // The children are detached by the time the call returns; no frame is stepped before the count.
  // The null call further down must simply do nothing.
  store->DestroyChildren(parent);
  EXPECT_EQ(parent->transform()->childCount(), 0);
  store->DestroyChildren(nullptr);
  Assets got;
  store->RequestPrefab("ui/Panel", [&](const Assets& a) { got = a; });
  ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
  auto* prefab = dynamic_cast<engine::GameObject*>(got[0]);
  ASSERT_NE(prefab, nullptr);
  // A missing parent gives null rather than an object at the scene root. With a parent, the result
  // is the new object's rect transform, already attached.
  EXPECT_EQ(store->InstantiateUnder(nullptr, prefab), nullptr);
  auto* rect = store->InstantiateUnder(parent, prefab);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->parent(), parent->transform());
  // A null prefab, like the null bundle below, is answered with null instead of an exception.
  EXPECT_EQ(store->Instantiate(nullptr), nullptr);
  EXPECT_NE(store->Instantiate(prefab), nullptr);
  EXPECT_EQ(store->LoadAssetFromBundle(nullptr, "Panel.prefab"), nullptr);
}

TEST_F(BundleStoreTest, DevelopmentModeTouchesNoBundle) {
  MakeStore();
  // Switched on only after MakeStore, so the manifest is loaded as usual and just the requests
  // below run in development mode.
  AppConfig::DevelopmentMode = true;
  const int loads = store->bundleLoadCount();
  bool called = false;
  // Three ways in are tried: by path, by bundle with a name list, and the secondary request. None
  // may start a load, and the two callbacks are not called at all, not even with an empty list.
  store->RequestPrefab("ui/Panel", [&](const Assets&) { called = true; });
  store->RequestPrefab("ui", std::vector<std::string>{}, [&](const Assets&) { called = true; });
  store->RequestSecondaryPrefab("ui/Panel", {});
  // Answers normally come some frames later, so a few have to pass before their absence means
  // anything.
  Step(3);
  EXPECT_FALSE(called);
  EXPECT_FALSE(store->IsLoading(kUi));
  EXPECT_EQ(store->bundleLoadCount(), loads);
}

}  // namespace
}  // namespace shell::testing
