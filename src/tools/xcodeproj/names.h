#pragma once
// Fixed texts of the project editor: keys and kind names of the Xcode project file format, the
// codec's layout texts, setting names and the editor's file names.

namespace shell::xcodeproj::names {

// Top-level keys of the project file.
inline constexpr const char* kArchiveVersionKey = "archiveVersion";
inline constexpr const char* kClassesKey = "classes";
inline constexpr const char* kObjectVersionKey = "objectVersion";
inline constexpr const char* kObjectsKey = "objects";
inline constexpr const char* kRootObjectKey = "rootObject";
inline constexpr int kDefaultArchiveVersion = 1;
inline constexpr int kDefaultObjectVersion = 46;

// Object keys.
inline constexpr const char* kKindKey = "isa";
inline constexpr const char* kFileRefKey = "fileRef";
inline constexpr const char* kSettingsKey = "settings";
inline constexpr const char* kAttributesKey = "ATTRIBUTES";
inline constexpr const char* kCompilerFlagsKey = "COMPILER_FLAGS";
inline constexpr const char* kWeakAttribute = "Weak";
inline constexpr const char* kFilesKey = "files";
inline constexpr const char* kPathKey = "path";
inline constexpr const char* kNameKey = "name";
inline constexpr const char* kSourceTreeKey = "sourceTree";
inline constexpr const char* kLastKnownFileTypeKey = "lastKnownFileType";
inline constexpr const char* kExplicitFileTypeKey = "explicitFileType";
inline constexpr const char* kChildrenKey = "children";
inline constexpr const char* kMainGroupKey = "mainGroup";
inline constexpr const char* kBuildSettingsKey = "buildSettings";

// Kind names.
inline constexpr const char* kBuildFileKind = "PBXBuildFile";
inline constexpr const char* kCopyFilesPhaseKind = "PBXCopyFilesBuildPhase";
inline constexpr const char* kFileReferenceKind = "PBXFileReference";
inline constexpr const char* kFrameworksPhaseKind = "PBXFrameworksBuildPhase";
inline constexpr const char* kGroupKind = "PBXGroup";
inline constexpr const char* kNativeTargetKind = "PBXNativeTarget";
inline constexpr const char* kProjectKind = "PBXProject";
inline constexpr const char* kResourcesPhaseKind = "PBXResourcesBuildPhase";
inline constexpr const char* kShellScriptPhaseKind = "PBXShellScriptBuildPhase";
inline constexpr const char* kSourcesPhaseKind = "PBXSourcesBuildPhase";
inline constexpr const char* kBuildConfigurationKind = "XCBuildConfiguration";
inline constexpr const char* kConfigurationListKind = "XCConfigurationList";

// Comments the object table writes.
inline constexpr const char* kProjectComment = "Project object";
inline constexpr const char* kFrameworksPhaseComment = "Frameworks";
inline constexpr const char* kResourcesPhaseComment = "Resources";
inline constexpr const char* kSourcesPhaseComment = "Sources";
inline constexpr const char* kShellScriptPhaseComment = "ShellScript";
inline constexpr const char* kCopyFilesPhaseComment = "CopyFiles";
// Build configurations are commented by the value under this key.
inline constexpr const char* kConfigurationCommentKey = "name";

// Codec layout.
inline constexpr const char* kHeader = "// !$*UTF8*$!";  // 13 characters, then the line break
inline constexpr const char* kLineBreak = "\n";
inline constexpr const char* kBlank = " ";
inline constexpr const char* kMissingValue = "\"\"";
inline constexpr const char* kEquals = " = ";
inline constexpr const char* kBeginSection = "\n/* Begin %s section */\n";
inline constexpr const char* kEndSection = "/* End %s section */\n";
// Section name of a plain dictionary among the objects (the project object is stored so).
inline constexpr const char* kPlainDictionarySection = "PBXProject";

// Build settings.
inline constexpr const char* kHeaderSearchPaths = "HEADER_SEARCH_PATHS";
inline constexpr const char* kLibrarySearchPaths = "LIBRARY_SEARCH_PATHS";
inline constexpr const char* kFrameworkSearchPaths = "FRAMEWORK_SEARCH_PATHS";
inline constexpr const char* kOtherCFlags = "OTHER_CFLAGS";
inline constexpr const char* kOtherLdFlags = "OTHER_LDFLAGS";
inline constexpr const char* kQuote = "\\\"";
inline constexpr const char* kQuoteEnd = "\\\"";
inline constexpr const char* kQuoteEscape = "\\\"";
// Settings of this configuration also take every AddSettingValue.
inline constexpr const char* kFixedConfigurationName = "ReleaseForRunning";

// Editor files and texts.
inline constexpr const char* kProjectBundleSuffix = ".xcodeproj";
inline constexpr const char* kProjectFileName = "project.pbxproj";
inline constexpr const char* kBackupFileName = "project.backup.pbxproj";
inline constexpr const char* kDataFolderStrip = "Assets";
inline constexpr const char* kResourceBundleSuffix = ".bundle";
inline constexpr const char* kProjectRootReference = "$(SRCROOT)";
inline constexpr const char* kExclusionSeparator = "|";
inline constexpr const char* kExclusionPrefix = "(";
inline constexpr const char* kExclusionSuffix = ")";

// Modification specs.
inline constexpr const char* kSpecGroupKey = "group";
inline constexpr const char* kSpecLibsKey = "libs";
inline constexpr const char* kSpecFrameworksKey = "frameworks";
inline constexpr const char* kSpecHeaderPathsKey = "headerpaths";
inline constexpr const char* kSpecFilesKey = kFilesKey;
inline constexpr const char* kSpecFoldersKey = "folders";
inline constexpr const char* kSpecExcludesKey = "excludes";
inline constexpr const char* kSpecCompilerFlagsKey = "compiler_flags";
inline constexpr const char* kSpecLinkerFlagsKey = "linker_flags";
inline constexpr const char* kSpecEmbedKey = "embed_binaries";
inline constexpr const char* kSdkLibsFolder = "usr/lib";
inline constexpr const char* kSdkFrameworksFolder = "System/Library/Frameworks";
inline constexpr const char* kSdkGroupName = "Frameworks";
inline constexpr const char* kSearchPathKeepMarker = "$(";
inline constexpr const char* kModEntryFlagWord = "weak";

// Text patchers.
inline constexpr const char* kLineEditorFileName = "Info.plist";

}  // namespace shell::xcodeproj::names
