#pragma once
// Fixed texts of the asset subsystem (bundle store, pools, panels, sorting orders, effects).
// They are shared with the content build and the scripts; one constant per text.

namespace shell::assets {

// --- bundle store ---
// Name table in the streaming-assets folder: lines holding the marker map a name to its
// replacement ("name|replacement|" + marker).
inline constexpr const char* kNameTableFile = "bundlenames.txt";
inline constexpr const char* kNameTableMarker = "#bundle";
// The asset of the manifest bundle.
inline constexpr const char* kManifestAssetName = "AssetBundleManifest";
// Companion file of a bundle (exactly nine characters).
inline constexpr const char* kCompanionSuffix = ".manifest";
// Appended to every prefab name that is asked for.
inline constexpr const char* kPrefabSuffix = ".prefab";
// Bundle of a prefab path without '/'.
inline constexpr const char* kDefaultPrefabFolder = "prefabs";
// Cache key: bundle name up to its last '.', separator, asset name, type separator, type.
inline constexpr const char* kCacheKeySeparator = "/";
inline constexpr const char* kCacheKeyTypeSeparator = "#";
// Development mode: the project folder under the data path and the file search pattern.
inline constexpr const char* kDevProjectFolder = "/Res/";
inline constexpr const char* kDevSearchPattern = "*.prefab";
inline constexpr const char* kDevProjectPrefixB = "assets/res_b/";

// Log texts of the bundle store.
inline constexpr const char* kUnknownBundle = "BundleStore: unknown bundle: ";
inline constexpr const char* kBundleLoadFailed = "BundleStore: bundle could not be loaded: ";
inline constexpr const char* kBundleNotFromRequest = "BundleStore: the request gave no bundle: ";
inline constexpr const char* kDependencyTimeout = "BundleStore: dependencies not loaded in time for: ";
inline constexpr const char* kDependencyMissing = "BundleStore: missing dependency of ";
inline constexpr const char* kLoadedBundleLog = "BundleStore: loaded ";
inline constexpr const char* kElapsedLog = " in ms: ";
inline constexpr const char* kLoadedCountLog = "BundleStore: loaded bundles: ";
inline constexpr const char* kUnloadedLog = "BundleStore: unloaded ";
inline constexpr const char* kBadNameTableLine = "BundleStore: name table line without a replacement: ";
inline constexpr const char* kCallbackFailed = "BundleStore: a callback of the bundle failed: ";
// After the traceback of a Lua error in such a callback: + the bundle's name.
inline constexpr const char* kCallbackContext = "in a callback of the bundle ";
inline constexpr const char* kNoEditorLoader = "BundleStore: development mode has no asset loader for: ";

// --- scenes ---
inline constexpr const char* kInitialSceneName = "Boot";
inline constexpr const char* kSceneChangeModule = "SceneEvents";
inline constexpr const char* kSceneChangeFunction = "OnSceneChange";
inline constexpr const char* kSceneBundleFailed = "BundleStore: scene bundle could not be loaded: ";

// --- panel host and sorting orders ---
inline constexpr const char* kUiRootTag = "UIRoot";
inline constexpr const char* kSecondRootTag = "UIRoot2";
inline constexpr const char* kUiLayerName = "UI";
inline constexpr const char* kSortingLayerName = "UI";
// Called after a panel opened; the module is the sound player's registry key.
inline constexpr const char* kPanelOpenedFunction = "OnPanelOpened";
inline constexpr const char* kMissingPrefab = ": panel prefab not found";
inline constexpr const char* kPrefabNotGameObject = ": the panel asset is not a game object";
inline constexpr const char* kMissingUiRoot = "PanelHost: no UI root (tag " ;
inline constexpr const char* kMissingUiRootEnd = ") for panel: ";
inline constexpr const char* kNoPanelChild = "PanelHost: the UI root has no panel named ";
inline constexpr const char* kNotRectTransform = "PanelHost: the object has no rect transform: ";

// --- caches and pools ---
inline constexpr const char* kLruSeparator = ",";
inline constexpr const char* kDoubleRelease = "RecyclePool: the object released is already on top of the pool";
inline constexpr const char* kEmptyRecyclePool = "RecyclePool: Get on an empty pool";
inline constexpr const char* kPrefabPoolEmpty = "PrefabPool: no instance left in pool ";
inline constexpr const char* kPrefabPoolWrongName = "PrefabPool: object returned to the wrong pool; this pool is ";
inline constexpr const char* kPoolRootName = "PoolRoot";
inline constexpr const char* kNoPrefabPool = "PoolRegistry: no prefab pool named ";
inline constexpr const char* kPrefabPoolGaveNone = "PoolRegistry: the pool gave no object: ";
inline constexpr const char* kReturnToMissingPool = "PoolRegistry: return to a missing pool: ";

// --- effect spawner ---
inline constexpr const char* kEffectMaterialProperty = "_Progress";

// Registered component type names.
inline constexpr const char* kBundleStoreType = "BundleStore";
inline constexpr const char* kPanelHostType = "PanelHost";
inline constexpr const char* kSortingOrderTrackerType = "SortingOrderTracker";
inline constexpr const char* kEffectSpawnerType = "EffectSpawner";
inline constexpr const char* kPoolRegistryType = "PoolRegistry";

}  // namespace shell::assets
