/*
 * Supplies two complete project.pbxproj texts, each returned by value from its own function, with
 * no shared state and no order of calls. Both are raw string literals, so tabs, quotes and
 * backslashes reach the caller exactly as typed, and a remark written inside would become part of
 * the text. The PBX delimiter is needed because values such as "$(inherited)" contain a
 * parenthesis followed by a quote, which would end a plain raw literal. Identifiers tie the
 * sections together, so one that changes must change at its definition and at every use.
 */
#include "xcode_files.h"

namespace xcodeproj_test {

// Written in Xcode's own layout: sections by kind, objects by identifier, keys alphabetical
// after isa, build files and file references on one line, comments after every identifier
// that names an object of the file.
std::string XcodeAppProjectText() {
  // An application target and a unit-test target that depends on it through PBXTargetDependency
  // and PBXContainerItemProxy. A build file's comment joins two objects: 1D60589B0D05DD56006BFB54
  // refers to main.mm and is listed by the Sources phase, hence "main.mm in Sources". Unnamed
  // phases show their kind, as in CopyFiles and ShellScript. The main group has neither name nor
  // path and gets no comment; TestTargetID, remoteGlobalIDString and the TargetAttributes keys are
  // bare too. Values with a hyphen, blank, bracket or $ are quoted, as is the empty text, while
  // dots, slashes and single underscores stay bare.
  return R"PBX(// !$*UTF8*$!
{
	archiveVersion = 1;
	classes = {
	};
	objectVersion = 54;
	objects = {

/* Begin PBXBuildFile section */
		1D60589B0D05DD56006BFB54 /* main.mm in Sources */ = {isa = PBXBuildFile; fileRef = 29B97316FDCFA39411CA2CEA /* main.mm */; settings = {COMPILER_FLAGS = "-fno-objc-arc -w"; }; };
		1D60589F0D05DD5A006BFB54 /* Foundation.framework in Frameworks */ = {isa = PBXBuildFile; fileRef = 1D30AB110D05D00D00671497 /* Foundation.framework */; settings = {ATTRIBUTES = (Weak, ); }; };
		5623C57B17FDCB0900090B9E /* UnityAppController.h in Headers */ = {isa = PBXBuildFile; fileRef = 5623C57417FDCB0800090B9E /* UnityAppController.h */; settings = {ATTRIBUTES = (Public, ); }; };
		5623C57C17FDCB0900090B9E /* Localizable.strings in Resources */ = {isa = PBXBuildFile; fileRef = 5623C57517FDCB0800090B9E /* Localizable.strings */; };
		5623C57D17FDCB0900090B9E /* Pods_App.framework in Embed Frameworks */ = {isa = PBXBuildFile; fileRef = 5623C57617FDCB0800090B9E /* Pods_App.framework */; settings = {ATTRIBUTES = (CodeSignOnCopy, RemoveHeadersOnCopy, ); }; };
		5623C57E17FDCB0900090B9E /* Model.xcdatamodeld in Sources */ = {isa = PBXBuildFile; fileRef = 5623C57717FDCB0800090B9E /* Model.xcdatamodeld */; };
		5623C57F17FDCB0900090B9E /* AppTests.m in Sources */ = {isa = PBXBuildFile; fileRef = 5623C57817FDCB0800090B9E /* AppTests.m */; };
/* End PBXBuildFile section */

/* Begin PBXContainerItemProxy section */
		5623C58017FDCB0900090B9E /* PBXContainerItemProxy */ = {
			isa = PBXContainerItemProxy;
			containerPortal = 29B97313FDCFA39411CA2CEA /* Project object */;
			proxyType = 1;
			remoteGlobalIDString = 1D6058900D05DD3D006BFB54;
			remoteInfo = "Unity-iPhone";
		};
/* End PBXContainerItemProxy section */

/* Begin PBXCopyFilesBuildPhase section */
		5623C58117FDCB0900090B9E /* Embed Frameworks */ = {
			isa = PBXCopyFilesBuildPhase;
			buildActionMask = 2147483647;
			dstPath = "";
			dstSubfolderSpec = 10;
			files = (
				5623C57D17FDCB0900090B9E /* Pods_App.framework in Embed Frameworks */,
			);
			name = "Embed Frameworks";
			runOnlyForDeploymentPostprocessing = 0;
		};
		5623C58217FDCB0900090B9E /* CopyFiles */ = {
			isa = PBXCopyFilesBuildPhase;
			buildActionMask = 8;
			dstPath = "$(CONTENTS_FOLDER_PATH)/Watch";
			dstSubfolderSpec = 16;
			files = (
			);
			runOnlyForDeploymentPostprocessing = 1;
		};
/* End PBXCopyFilesBuildPhase section */

/* Begin PBXFileReference section */
		1D30AB110D05D00D00671497 /* Foundation.framework */ = {isa = PBXFileReference; lastKnownFileType = wrapper.framework; name = Foundation.framework; path = System/Library/Frameworks/Foundation.framework; sourceTree = SDKROOT; };
		1D6058910D05DD3D006BFB54 /* Unity-iPhone.app */ = {isa = PBXFileReference; explicitFileType = wrapper.application; includeInIndex = 0; path = "Unity-iPhone.app"; sourceTree = BUILT_PRODUCTS_DIR; };
		29B97316FDCFA39411CA2CEA /* main.mm */ = {isa = PBXFileReference; fileEncoding = 4; lastKnownFileType = sourcecode.cpp.objcpp; path = main.mm; sourceTree = "<group>"; };
		5623C57417FDCB0800090B9E /* UnityAppController.h */ = {isa = PBXFileReference; fileEncoding = 4; lastKnownFileType = sourcecode.c.h; path = Classes/UnityAppController.h; sourceTree = "<group>"; };
		5623C57617FDCB0800090B9E /* Pods_App.framework */ = {isa = PBXFileReference; explicitFileType = wrapper.framework; includeInIndex = 0; path = Pods_App.framework; sourceTree = BUILT_PRODUCTS_DIR; };
		5623C57817FDCB0800090B9E /* AppTests.m */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.c.objc; path = AppTests.m; sourceTree = "<group>"; };
		5623C57917FDCB0800090B9E /* en */ = {isa = PBXFileReference; lastKnownFileType = text.plist.strings; name = en; path = en.lproj/Localizable.strings; sourceTree = "<group>"; };
		5623C57A17FDCB0800090B9E /* Model.xcdatamodel */ = {isa = PBXFileReference; lastKnownFileType = wrapper.xcdatamodel; path = Model.xcdatamodel; sourceTree = "<group>"; };
		5623C58317FDCB0900090B9E /* AppTests.xctest */ = {isa = PBXFileReference; explicitFileType = wrapper.cfbundle; includeInIndex = 0; path = AppTests.xctest; sourceTree = BUILT_PRODUCTS_DIR; };
		5623C58417FDCB0900090B9E /* Pods-App.debug.xcconfig */ = {isa = PBXFileReference; includeInIndex = 1; lastKnownFileType = text.xcconfig; name = "Pods-App.debug.xcconfig"; path = "Target Support Files/Pods-App/Pods-App.debug.xcconfig"; sourceTree = "<group>"; };
/* End PBXFileReference section */

/* Begin PBXFrameworksBuildPhase section */
		1D60588F0D05DD3D006BFB54 /* Frameworks */ = {
			isa = PBXFrameworksBuildPhase;
			buildActionMask = 2147483647;
			files = (
				1D60589F0D05DD5A006BFB54 /* Foundation.framework in Frameworks */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXFrameworksBuildPhase section */

/* Begin PBXGroup section */
		19C28FACFE9D520D11CA2CBB /* Products */ = {
			isa = PBXGroup;
			children = (
				1D6058910D05DD3D006BFB54 /* Unity-iPhone.app */,
				5623C58317FDCB0900090B9E /* AppTests.xctest */,
			);
			name = Products;
			sourceTree = "<group>";
		};
		29B97314FDCFA39411CA2CEA = {
			isa = PBXGroup;
			children = (
				29B97316FDCFA39411CA2CEA /* main.mm */,
				5623C57417FDCB0800090B9E /* UnityAppController.h */,
				5623C57517FDCB0800090B9E /* Localizable.strings */,
				5623C57717FDCB0800090B9E /* Model.xcdatamodeld */,
				5623C58517FDCB0900090B9E /* AppTests */,
				5623C58617FDCB0900090B9E /* Pods */,
				19C28FACFE9D520D11CA2CBB /* Products */,
			);
			sourceTree = "<group>";
		};
		5623C58517FDCB0900090B9E /* AppTests */ = {
			isa = PBXGroup;
			children = (
				5623C57817FDCB0800090B9E /* AppTests.m */,
			);
			path = AppTests;
			sourceTree = "<group>";
		};
		5623C58617FDCB0900090B9E /* Pods */ = {
			isa = PBXGroup;
			children = (
				5623C58417FDCB0900090B9E /* Pods-App.debug.xcconfig */,
			);
			path = Pods;
			sourceTree = "<group>";
		};
/* End PBXGroup section */

/* Begin PBXHeadersBuildPhase section */
		5623C58717FDCB0900090B9E /* Headers */ = {
			isa = PBXHeadersBuildPhase;
			buildActionMask = 2147483647;
			files = (
				5623C57B17FDCB0900090B9E /* UnityAppController.h in Headers */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXHeadersBuildPhase section */

/* Begin PBXNativeTarget section */
		1D6058900D05DD3D006BFB54 /* Unity-iPhone */ = {
			isa = PBXNativeTarget;
			buildConfigurationList = 1D6058960D05DD3E006BFB54 /* Build configuration list for PBXNativeTarget "Unity-iPhone" */;
			buildPhases = (
				5623C58817FDCB0900090B9E /* [CP] Check Pods Manifest.lock */,
				1D60588D0D05DD3D006BFB54 /* Resources */,
				5623C58717FDCB0900090B9E /* Headers */,
				1D60588E0D05DD3D006BFB54 /* Sources */,
				1D60588F0D05DD3D006BFB54 /* Frameworks */,
				5623C58117FDCB0900090B9E /* Embed Frameworks */,
				5623C58217FDCB0900090B9E /* CopyFiles */,
				5623C58917FDCB0900090B9E /* ShellScript */,
			);
			buildRules = (
			);
			dependencies = (
			);
			name = "Unity-iPhone";
			productName = "Unity-iPhone";
			productReference = 1D6058910D05DD3D006BFB54 /* Unity-iPhone.app */;
			productType = "com.apple.product-type.application";
		};
		5623C58A17FDCB0900090B9E /* AppTests */ = {
			isa = PBXNativeTarget;
			buildConfigurationList = 5623C58B17FDCB0900090B9E /* Build configuration list for PBXNativeTarget "AppTests" */;
			buildPhases = (
				5623C58C17FDCB0900090B9E /* Sources */,
			);
			buildRules = (
			);
			dependencies = (
				5623C58D17FDCB0900090B9E /* PBXTargetDependency */,
			);
			name = AppTests;
			productName = AppTests;
			productReference = 5623C58317FDCB0900090B9E /* AppTests.xctest */;
			productType = "com.apple.product-type.bundle.unit-test";
		};
/* End PBXNativeTarget section */

/* Begin PBXProject section */
		29B97313FDCFA39411CA2CEA /* Project object */ = {
			isa = PBXProject;
			attributes = {
				BuildIndependentTargetsInParallel = 1;
				LastUpgradeCheck = 0920;
				ORGANIZATIONNAME = "";
				TargetAttributes = {
					1D6058900D05DD3D006BFB54 = {
						ProvisioningStyle = Automatic;
					};
					5623C58A17FDCB0900090B9E = {
						CreatedOnToolsVersion = 14.0;
						TestTargetID = 1D6058900D05DD3D006BFB54;
					};
				};
			};
			buildConfigurationList = C01FCF4E08A954540054247B /* Build configuration list for PBXProject "Unity-iPhone" */;
			compatibilityVersion = "Xcode 9.3";
			developmentRegion = en;
			hasScannedForEncodings = 1;
			knownRegions = (
				en,
				Base,
			);
			mainGroup = 29B97314FDCFA39411CA2CEA;
			productRefGroup = 19C28FACFE9D520D11CA2CBB /* Products */;
			projectDirPath = "";
			projectRoot = "";
			targets = (
				1D6058900D05DD3D006BFB54 /* Unity-iPhone */,
				5623C58A17FDCB0900090B9E /* AppTests */,
			);
		};
/* End PBXProject section */

/* Begin PBXResourcesBuildPhase section */
		1D60588D0D05DD3D006BFB54 /* Resources */ = {
			isa = PBXResourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
				5623C57C17FDCB0900090B9E /* Localizable.strings in Resources */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXResourcesBuildPhase section */

/* Begin PBXShellScriptBuildPhase section */
		5623C58817FDCB0900090B9E /* [CP] Check Pods Manifest.lock */ = {
			isa = PBXShellScriptBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			inputFileListPaths = (
			);
			inputPaths = (
				"${PODS_PODFILE_DIR_PATH}/Podfile.lock",
				"${PODS_ROOT}/Manifest.lock",
			);
			name = "[CP] Check Pods Manifest.lock";
			outputFileListPaths = (
			);
			outputPaths = (
				"$(DERIVED_FILE_DIR)/Pods-App-checkManifestLockResult.txt",
			);
			runOnlyForDeploymentPostprocessing = 0;
			shellPath = /bin/sh;
			shellScript = "diff \"${PODS_PODFILE_DIR_PATH}/Podfile.lock\" \"${PODS_ROOT}/Manifest.lock\" > /dev/null\nif [ $? != 0 ] ; then\n    echo \"error: The sandbox is not in sync.\" >&2\n    exit 1\nfi\n";
			showEnvVarsInLog = 0;
		};
		5623C58917FDCB0900090B9E /* ShellScript */ = {
			isa = PBXShellScriptBuildPhase;
			alwaysOutOfDate = 1;
			buildActionMask = 2147483647;
			files = (
			);
			inputPaths = (
			);
			outputPaths = (
			);
			runOnlyForDeploymentPostprocessing = 0;
			shellPath = /bin/sh;
			shellScript = "\"$PROJECT_DIR/MapFileParser.sh\"\n\trm -rf \"$TARGET_BUILD_DIR/$PRODUCT_NAME.app/Data/Raw/QCAR\"\n";
		};
/* End PBXShellScriptBuildPhase section */

/* Begin PBXSourcesBuildPhase section */
		1D60588E0D05DD3D006BFB54 /* Sources */ = {
			isa = PBXSourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
				1D60589B0D05DD56006BFB54 /* main.mm in Sources */,
				5623C57E17FDCB0900090B9E /* Model.xcdatamodeld in Sources */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
		5623C58C17FDCB0900090B9E /* Sources */ = {
			isa = PBXSourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
				5623C57F17FDCB0900090B9E /* AppTests.m in Sources */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXSourcesBuildPhase section */

/* Begin PBXTargetDependency section */
		5623C58D17FDCB0900090B9E /* PBXTargetDependency */ = {
			isa = PBXTargetDependency;
			target = 1D6058900D05DD3D006BFB54 /* Unity-iPhone */;
			targetProxy = 5623C58017FDCB0900090B9E /* PBXContainerItemProxy */;
		};
/* End PBXTargetDependency section */

/* Begin PBXVariantGroup section */
		5623C57517FDCB0800090B9E /* Localizable.strings */ = {
			isa = PBXVariantGroup;
			children = (
				5623C57917FDCB0800090B9E /* en */,
			);
			name = Localizable.strings;
			sourceTree = "<group>";
		};
/* End PBXVariantGroup section */

/* Begin XCBuildConfiguration section */
		1D6058940D05DD3E006BFB54 /* Debug */ = {
			isa = XCBuildConfiguration;
			baseConfigurationReference = 5623C58417FDCB0900090B9E /* Pods-App.debug.xcconfig */;
			buildSettings = {
				ASSETCATALOG_COMPILER_APPICON_NAME = AppIcon;
				CLANG_WARN_UNREACHABLE_CODE = YES;
				CLANG_WARN__DUPLICATE_METHOD_MATCH = YES;
				CODE_SIGN_IDENTITY = "iPhone Developer";
				"CODE_SIGN_IDENTITY[sdk=iphoneos*]" = "iPhone Developer";
				CURRENT_PROJECT_VERSION = 1;
				GCC_PREPROCESSOR_DEFINITIONS = (
					"DEBUG=1",
					"$(inherited)",
				);
				HEADER_SEARCH_PATHS = (
					"$(inherited)",
					"\"$(SRCROOT)/Classes\"",
				);
				INFOPLIST_FILE = Info.plist;
				IPHONEOS_DEPLOYMENT_TARGET = 12.0;
				LD_RUNPATH_SEARCH_PATHS = (
					"$(inherited)",
					"@executable_path/Frameworks",
				);
				ORGANIZATIONNAME = "___FULLUSERNAME___";
				OTHER_LDFLAGS = "-ObjC";
				PRODUCT_BUNDLE_IDENTIFIER = com.example.unity;
				PRODUCT_NAME = "$(TARGET_NAME)";
				SDKROOT = iphoneos;
				SWIFT_OPTIMIZATION_LEVEL = "-Onone";
				TARGETED_DEVICE_FAMILY = "1,2";
			};
			name = Debug;
		};
		1D6058950D05DD3E006BFB54 /* Release */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				INFOPLIST_FILE = Info.plist;
				MARKETING_VERSION = 1.0;
				PRODUCT_NAME = "$(TARGET_NAME)";
				VALIDATE_PRODUCT = YES;
			};
			name = Release;
		};
		5623C58E17FDCB0900090B9E /* Debug */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				BUNDLE_LOADER = "$(TEST_HOST)";
				TEST_HOST = "$(BUILT_PRODUCTS_DIR)/Unity-iPhone.app/Unity-iPhone";
			};
			name = Debug;
		};
		C01FCF4F08A954540054247B /* Debug */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				ENABLE_TESTABILITY = YES;
				ONLY_ACTIVE_ARCH = YES;
			};
			name = Debug;
		};
/* End XCBuildConfiguration section */

/* Begin XCConfigurationList section */
		1D6058960D05DD3E006BFB54 /* Build configuration list for PBXNativeTarget "Unity-iPhone" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				1D6058940D05DD3E006BFB54 /* Debug */,
				1D6058950D05DD3E006BFB54 /* Release */,
			);
			defaultConfigurationIsVisible = 0;
			defaultConfigurationName = Release;
		};
		5623C58B17FDCB0900090B9E /* Build configuration list for PBXNativeTarget "AppTests" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				5623C58E17FDCB0900090B9E /* Debug */,
			);
			defaultConfigurationIsVisible = 0;
			defaultConfigurationName = Debug;
		};
		C01FCF4E08A954540054247B /* Build configuration list for PBXProject "Unity-iPhone" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				C01FCF4F08A954540054247B /* Debug */,
			);
			defaultConfigurationIsVisible = 0;
			defaultConfigurationName = Debug;
		};
/* End XCConfigurationList section */

/* Begin XCVersionGroup section */
		5623C57717FDCB0800090B9E /* Model.xcdatamodeld */ = {
			isa = XCVersionGroup;
			children = (
				5623C57A17FDCB0800090B9E /* Model.xcdatamodel */,
			);
			currentVersion = 5623C57A17FDCB0800090B9E /* Model.xcdatamodel */;
			path = Model.xcdatamodeld;
			sourceTree = "<group>";
			versionGroupType = wrapper.xcdatamodel;
		};
/* End XCVersionGroup section */
	};
	rootObject = 29B97313FDCFA39411CA2CEA /* Project object */;
}
)PBX";
}

// Brings in kinds of object that the application project above does not have: Swift package
// references and products, a build rule, and a reference to another project with a proxy for its
// product. Its identifiers are made up in a regular pattern, so a link can be followed by its last
// two digits. The name Packages occurs only in the comments of the project's configuration list
// and in no value, so code that writes this text again must get that name from somewhere other
// than the objects.
std::string XcodePackageProjectText() {
  // Package build files use productRef in place of fileRef, and their comment is the productName.
  // Build file 04 refers to proxy 31, whose remoteRef 41 leads by containerPortal to the project
  // file 22; remoteGlobalIDString names an object of that other project, so it has no comment. Two
  // groups are called Products: 63 belongs to the main group, 64 is reached only through
  // projectReferences, a list that holds a dictionary and not identifiers. The remote package's
  // comment is the last part of its URL without .git, the local one's is its relative path, and
  // Helpers has no package key.
  return R"PBX(// !$*UTF8*$!
{
	archiveVersion = 1;
	classes = {
	};
	objectVersion = 60;
	objects = {

/* Begin PBXBuildFile section */
		A10000000000000000000001 /* Collections in Frameworks */ = {isa = PBXBuildFile; productRef = A10000000000000000000011 /* Collections */; };
		A10000000000000000000002 /* AppMain.swift in Sources */ = {isa = PBXBuildFile; fileRef = A10000000000000000000021 /* AppMain.swift */; };
		A10000000000000000000003 /* Helpers in Frameworks */ = {isa = PBXBuildFile; productRef = A10000000000000000000012 /* Helpers */; };
		A10000000000000000000004 /* Other.framework in Frameworks */ = {isa = PBXBuildFile; fileRef = A10000000000000000000031 /* Other.framework */; };
/* End PBXBuildFile section */

/* Begin PBXBuildRule section */
		A10000000000000000000091 /* PBXBuildRule */ = {
			isa = PBXBuildRule;
			compilerSpec = com.apple.compilers.proxy.script;
			fileType = pattern.proxy;
			inputFiles = (
			);
			isEditable = 1;
			outputFiles = (
				"$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE).c",
			);
			script = "echo hi\n";
		};
/* End PBXBuildRule section */

/* Begin PBXContainerItemProxy section */
		A10000000000000000000041 /* PBXContainerItemProxy */ = {
			isa = PBXContainerItemProxy;
			containerPortal = A10000000000000000000022 /* Other.xcodeproj */;
			proxyType = 2;
			remoteGlobalIDString = 8D07F2C80486CC7A007CD1D0;
			remoteInfo = Other;
		};
/* End PBXContainerItemProxy section */

/* Begin PBXFileReference section */
		A10000000000000000000020 /* App.app */ = {isa = PBXFileReference; explicitFileType = wrapper.application; includeInIndex = 0; path = App.app; sourceTree = BUILT_PRODUCTS_DIR; };
		A10000000000000000000021 /* AppMain.swift */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.swift; path = AppMain.swift; sourceTree = "<group>"; };
		A10000000000000000000022 /* Other.xcodeproj */ = {isa = PBXFileReference; lastKnownFileType = "wrapper.pb-project"; name = Other.xcodeproj; path = ../Other/Other.xcodeproj; sourceTree = "<group>"; };
/* End PBXFileReference section */

/* Begin PBXFrameworksBuildPhase section */
		A10000000000000000000051 /* Frameworks */ = {
			isa = PBXFrameworksBuildPhase;
			buildActionMask = 2147483647;
			files = (
				A10000000000000000000001 /* Collections in Frameworks */,
				A10000000000000000000003 /* Helpers in Frameworks */,
				A10000000000000000000004 /* Other.framework in Frameworks */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXFrameworksBuildPhase section */

/* Begin PBXGroup section */
		A10000000000000000000061 = {
			isa = PBXGroup;
			children = (
				A10000000000000000000062 /* App */,
				A10000000000000000000022 /* Other.xcodeproj */,
				A10000000000000000000063 /* Products */,
			);
			sourceTree = "<group>";
		};
		A10000000000000000000062 /* App */ = {
			isa = PBXGroup;
			children = (
				A10000000000000000000021 /* AppMain.swift */,
			);
			path = App;
			sourceTree = "<group>";
		};
		A10000000000000000000063 /* Products */ = {
			isa = PBXGroup;
			children = (
				A10000000000000000000020 /* App.app */,
			);
			name = Products;
			sourceTree = "<group>";
		};
		A10000000000000000000064 /* Products */ = {
			isa = PBXGroup;
			children = (
				A10000000000000000000031 /* Other.framework */,
			);
			name = Products;
			sourceTree = "<group>";
		};
/* End PBXGroup section */

/* Begin PBXNativeTarget section */
		A10000000000000000000071 /* App */ = {
			isa = PBXNativeTarget;
			buildConfigurationList = A10000000000000000000081 /* Build configuration list for PBXNativeTarget "App" */;
			buildPhases = (
				A10000000000000000000052 /* Sources */,
				A10000000000000000000051 /* Frameworks */,
			);
			buildRules = (
				A10000000000000000000091 /* PBXBuildRule */,
			);
			dependencies = (
			);
			name = App;
			packageProductDependencies = (
				A10000000000000000000011 /* Collections */,
				A10000000000000000000012 /* Helpers */,
			);
			productName = App;
			productReference = A10000000000000000000020 /* App.app */;
			productType = "com.apple.product-type.application";
		};
/* End PBXNativeTarget section */

/* Begin PBXProject section */
		A100000000000000000000A1 /* Project object */ = {
			isa = PBXProject;
			attributes = {
				BuildIndependentTargetsInParallel = 1;
				LastSwiftUpdateCheck = 1500;
				LastUpgradeCheck = 1500;
				TargetAttributes = {
					A10000000000000000000071 = {
						CreatedOnToolsVersion = 15.0;
					};
				};
			};
			buildConfigurationList = A10000000000000000000082 /* Build configuration list for PBXProject "Packages" */;
			compatibilityVersion = "Xcode 14.0";
			developmentRegion = en;
			hasScannedForEncodings = 0;
			knownRegions = (
				en,
				Base,
			);
			mainGroup = A10000000000000000000061;
			packageReferences = (
				A100000000000000000000B1 /* XCRemoteSwiftPackageReference "swift-collections" */,
				A100000000000000000000B2 /* XCLocalSwiftPackageReference "../Helpers" */,
			);
			productRefGroup = A10000000000000000000063 /* Products */;
			projectDirPath = "";
			projectReferences = (
				{
					ProductGroup = A10000000000000000000064 /* Products */;
					ProjectRef = A10000000000000000000022 /* Other.xcodeproj */;
				},
			);
			projectRoot = "";
			targets = (
				A10000000000000000000071 /* App */,
			);
		};
/* End PBXProject section */

/* Begin PBXReferenceProxy section */
		A10000000000000000000031 /* Other.framework */ = {
			isa = PBXReferenceProxy;
			fileType = wrapper.framework;
			path = Other.framework;
			remoteRef = A10000000000000000000041 /* PBXContainerItemProxy */;
			sourceTree = BUILT_PRODUCTS_DIR;
		};
/* End PBXReferenceProxy section */

/* Begin PBXSourcesBuildPhase section */
		A10000000000000000000052 /* Sources */ = {
			isa = PBXSourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
				A10000000000000000000002 /* AppMain.swift in Sources */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXSourcesBuildPhase section */

/* Begin XCBuildConfiguration section */
		A10000000000000000000083 /* Release */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				SWIFT_VERSION = 5.0;
			};
			name = Release;
		};
		A10000000000000000000084 /* Release */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				SDKROOT = iphoneos;
			};
			name = Release;
		};
/* End XCBuildConfiguration section */

/* Begin XCConfigurationList section */
		A10000000000000000000081 /* Build configuration list for PBXNativeTarget "App" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				A10000000000000000000083 /* Release */,
			);
			defaultConfigurationIsVisible = 0;
			defaultConfigurationName = Release;
		};
		A10000000000000000000082 /* Build configuration list for PBXProject "Packages" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				A10000000000000000000084 /* Release */,
			);
			defaultConfigurationIsVisible = 0;
			defaultConfigurationName = Release;
		};
/* End XCConfigurationList section */

/* Begin XCLocalSwiftPackageReference section */
		A100000000000000000000B2 /* XCLocalSwiftPackageReference "../Helpers" */ = {
			isa = XCLocalSwiftPackageReference;
			relativePath = ../Helpers;
		};
/* End XCLocalSwiftPackageReference section */

/* Begin XCRemoteSwiftPackageReference section */
		A100000000000000000000B1 /* XCRemoteSwiftPackageReference "swift-collections" */ = {
			isa = XCRemoteSwiftPackageReference;
			repositoryURL = "https://github.com/apple/swift-collections.git";
			requirement = {
				kind = upToNextMajorVersion;
				minimumVersion = 1.0.0;
			};
		};
/* End XCRemoteSwiftPackageReference section */

/* Begin XCSwiftPackageProductDependency section */
		A10000000000000000000011 /* Collections */ = {
			isa = XCSwiftPackageProductDependency;
			package = A100000000000000000000B1 /* XCRemoteSwiftPackageReference "swift-collections" */;
			productName = Collections;
		};
		A10000000000000000000012 /* Helpers */ = {
			isa = XCSwiftPackageProductDependency;
			productName = Helpers;
		};
/* End XCSwiftPackageProductDependency section */
	};
	rootObject = A100000000000000000000A1 /* Project object */;
}
)PBX";
}

}  // namespace xcodeproj_test
