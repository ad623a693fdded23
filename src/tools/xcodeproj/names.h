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
inline constexpr const char* kHeadersPhaseKind = "PBXHeadersBuildPhase";
inline constexpr const char* kRezPhaseKind = "PBXRezBuildPhase";
inline constexpr const char* kVariantGroupKind = "PBXVariantGroup";
inline constexpr const char* kVersionGroupKind = "XCVersionGroup";
inline constexpr const char* kContainerProxyKind = "PBXContainerItemProxy";
inline constexpr const char* kTargetDependencyKind = "PBXTargetDependency";
inline constexpr const char* kBuildRuleKind = "PBXBuildRule";
inline constexpr const char* kRemotePackageKind = "XCRemoteSwiftPackageReference";
inline constexpr const char* kLocalPackageKind = "XCLocalSwiftPackageReference";
inline constexpr const char* kPackageProductKind = "XCSwiftPackageProductDependency";
inline constexpr const char* kSyncRootGroupKind = "PBXFileSystemSynchronizedRootGroup";
inline constexpr const char* kSyncExceptionSetKind = "PBXFileSystemSynchronizedBuildFileExceptionSet";

// Keys the comments are taken from.
inline constexpr const char* kProductRefKey = "productRef";
inline constexpr const char* kProductNameKey = "productName";
inline constexpr const char* kConfigurationListKey = "buildConfigurationList";
inline constexpr const char* kRepositoryUrlKey = "repositoryURL";
inline constexpr const char* kRelativePathKey = "relativePath";
inline constexpr const char* kExceptionsKey = "exceptions";
inline constexpr const char* kTargetKey = "target";
inline constexpr const char* kTargetsKey = "targets";
// Values under these keys name objects of other projects (or none): they get no comment, and
// nothing inside the project's attributes does either.
inline constexpr const char* kRemoteGlobalIdKey = "remoteGlobalIDString";
inline constexpr const char* kProjectAttributesKey = "attributes";

// Comments the object table writes.
inline constexpr const char* kProjectComment = "Project object";
inline constexpr const char* kFrameworksPhaseComment = "Frameworks";
inline constexpr const char* kResourcesPhaseComment = "Resources";
inline constexpr const char* kSourcesPhaseComment = "Sources";
inline constexpr const char* kShellScriptPhaseComment = "ShellScript";
inline constexpr const char* kCopyFilesPhaseComment = "CopyFiles";
inline constexpr const char* kHeadersPhaseComment = "Headers";
inline constexpr const char* kRezPhaseComment = "Rez";
// "Build configuration list for PBXNativeTarget "App"": the owner's kind and name.
inline constexpr const char* kConfigurationListComment = "Build configuration list for ";
// Swift package references: the kind, then the package's name in double quotes.
inline constexpr const char* kPackageGitSuffix = ".git";
// Exception sets of synchronized folders: "Exceptions for "App" folder in "App" target".
inline constexpr const char* kExceptionSetCommentA = "Exceptions for \"";
inline constexpr const char* kExceptionSetCommentB = "\" folder in \"";
inline constexpr const char* kExceptionSetCommentC = "\" target";
// The project's name when the bundle's name is not known.
inline constexpr const char* kDefaultProjectName = "Project";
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
