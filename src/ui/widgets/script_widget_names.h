#pragma once
// Fixed texts of the script-facing widgets: the Lua list adapter, the paged scroll view, the
// button / toggle / text binders and the small components.

namespace shell::script_widgets {

// --- LuaListAdapter ---
inline constexpr const char* kLuaListAdapterType = "LuaListAdapter";
inline constexpr const char* kPrefabFunctionName = "prefab function";
inline constexpr const char* kSizeFunctionName = "size function";
inline constexpr const char* kFillFunctionName = "fill function";
// "<kAdapterErrorPrefix><function name><kAdapterErrorAt><1-based index>: <reason>"
inline constexpr const char* kAdapterErrorPrefix = "LuaListAdapter: the ";
inline constexpr const char* kAdapterErrorAt = " failed for cell ";
inline constexpr const char* kAdapterNoList = "no scroll list is set";
inline constexpr const char* kAdapterNotAGameObject = "it returned no GameObject";
inline constexpr const char* kAdapterNoCell = "the returned prefab has no RecycledCell";
inline constexpr const char* kAdapterNotANumber = "it returned no number";
inline constexpr const char* kAdapterNegativeSize = "it returned a negative size";
inline constexpr const char* kAdapterNoCellFromList = "the scroll list gave no cell";
inline constexpr const char* kAdapterCellSkipped = " (the cell is skipped)";
inline constexpr const char* kAdapterListMissing = "LuaListAdapter: no scroll list is set";
inline constexpr const char* kAdapterFunctionsMissing = "LuaListAdapter.Init: the prefab and size functions are required";
inline constexpr const char* kAdapterNegativeCount = "LuaListAdapter.Init: the count must not be negative";

// --- PageSnapScroll / ChildItemPool ---
inline constexpr const char* kPageSnapScrollType = "PageSnapScroll";
inline constexpr const char* kChildItemPoolType = "ChildItemPool";

// --- ButtonAutoBinder ---
inline constexpr const char* kButtonAutoBinderType = "ButtonAutoBinder";
// Objects whose names end with the suffix report their clicks; the key is the name with every
// occurrence of the suffix replaced by kButtonKeyReplacement.
inline constexpr const char* kButtonNameSuffix = "_btn";
inline constexpr const char* kButtonKeyReplacement = "";
inline constexpr const char* kButtonNoSuffixWarning = "ButtonAutoBinder: the object's name does not end with \"_btn\": ";
// The Lua function a click calls: kButtonLuaModule.kButtonLuaFunction(key, 1).
inline constexpr const char* kButtonLuaModule = "UIEvent";
inline constexpr const char* kButtonLuaFunction = "OnButtonClick";
inline constexpr const char* kButtonClickContext = "while ButtonAutoBinder reported the click of ";

// --- ToggleActiveBinder / TextBlankReplacer ---
inline constexpr const char* kToggleActiveBinderType = "ToggleActiveBinder";
inline constexpr const char* kTextBlankReplacerType = "TextBlankReplacer";
inline constexpr char kBlank = ' ';
// A no-break space (UTF-8), so that the line breaker keeps the words together.
inline constexpr const char* kBlankReplacement = "\xC2\xA0";

// --- small components ---
inline constexpr float kSpinDegreesPerSecond = 100.0f;

}  // namespace shell::script_widgets
