#pragma once
// Fixed texts of the Lua host. They are shared with the scripts and the content build.

namespace shell::scripting {

// The main script (read through the loader) and the functions called by dotted name.
inline constexpr const char* kMainScript = "main";
inline constexpr const char* kEntryFunction = "Main.Start";
inline constexpr const char* kShutdownHook = "Main.Shutdown";

// The script folder under the writable root; also the first part of every script bundle's key.
inline constexpr const char* kScriptFolder = "lua";
// Separator between the script folder and the lower-cased, '_'-joined directory in bundle keys.
inline constexpr const char* kBundleKeySeparator = "_";
inline constexpr const char* kLuaExtension = ".lua";
// Suffix of a script's text asset inside its bundle.
inline constexpr const char* kScriptAssetSuffix = ".bytes";

// The editor's two project-relative script folders (under AppConfig::ProjectRoot()).
inline constexpr const char* kEditorScriptFolder = "Lua";
inline constexpr const char* kEditorScriptFolderB = "LuaLib";

// Candidate folders of the script bundles under the writable root: the first on 32-bit, the
// second on 64-bit, the third when the chosen one is missing.
inline constexpr const char* kBundleFolder32 = "luabundles32";
inline constexpr const char* kBundleFolder64 = "luabundles64";
inline constexpr const char* kBundleFolderFallback = "luabundles";
// Script bundle files: "*" + the bundle extension (AppConfig::BundleExtension).

// Module names the scripts require for JSON and for its protected variant.
inline constexpr const char* kJsonModule = "cjson";
inline constexpr const char* kJsonSafeModule = "cjson.safe";

// The per-frame event tables the looper fetches by name.
inline constexpr const char* kUpdateEvent = "UpdateBeat";
inline constexpr const char* kLateUpdateEvent = "LateUpdateBeat";
inline constexpr const char* kFixedUpdateEvent = "FixedUpdateBeat";

// The Lua module under which the shell's own classes are registered.
inline constexpr const char* kShellModule = "shell";

// The watchdog's error: "<file>:<line>: " + stopped + "function 'name'" + after + limit + setting.
inline constexpr const char* kWatchdogStopped = "the watchdog stopped ";
inline constexpr const char* kWatchdogAfter = " after ";
inline constexpr const char* kWatchdogSetting = " s (AppConfig.WatchdogSeconds)";

// Warning texts of the echo operations.
inline constexpr const char* kEchoBufferText = "EchoBuffer length: ";
inline constexpr const char* kEchoTextPrefix = "EchoText: ";
inline constexpr const char* kEchoTextLength = " length: ";

// The Lua function a UI event binder calls with its owner table when it is destroyed.
inline constexpr const char* kBinderModule = "UiEventBinder";
inline constexpr const char* kBinderDestroyedFunction = "OnBinderDestroyed";
// Log texts of the event binder (followed by the component / the event name).
inline constexpr const char* kNoLinkEventText = "BindRichTextLink: the component has no link-click event: ";
inline constexpr const char* kNoSkeletonEventText = "BindSkeletonEvent: the skeleton has no event named ";
// The argument failure of LuaValueMap.AddValue (followed by the name).
inline constexpr const char* kValueExistsText = "LuaValueMap.AddValue: a value of this name exists already: ";

}  // namespace shell::scripting
