/*
 * Supplies the Xcode project tests with a sample project.pbxproj held in the source, a scratch
 * directory that lives as long as its object, and whole-file read and write helpers. The usual
 * path is to construct a TempDir, pass its path to MakeFixtureProject, let the code under test
 * work on the returned file, then compare what ReadFile gives back with FixtureProjectText.
 * Reading and writing are both binary, so such a comparison is byte for byte. The directory and
 * its contents go when the TempDir is destroyed, so returned paths must not be used after that.
 */
#include "fixture.h"

#include <fstream>
#include <random>
#include <sstream>

namespace xcodeproj_test {

// Builds a small object graph by hand: an application target, and a Tests target that depends on
// it through a PBXTargetDependency and its PBXContainerItemProxy. Ids are cross-referenced as
// plain text, so renaming one means changing each place that names it; 1D6058900D05DD3D006BFB54,
// for example, appears in the target, the proxy, the dependency, TargetAttributes and the targets
// list. Sections are in alphabetical order of isa and entries in ascending order of id, an order
// to keep when adding objects.
std::string FixtureProjectText() {
  // The PBX delimiter is needed because the body itself contains a parenthesis followed by a
  // quote, as in "$(inherited)", which would end a plain raw string there. Nothing is unescaped by
  // C++: \" and \n in shellScript reach the parser as two characters each. The irregular entries
  // are parser cases to preserve: ids with and without a trailing comment, a comment marker inside
  // a quoted string, a line comment between settings, settings as a scalar or a list, a quoted key
  // with brackets, 12345678901 (too big for 32 bits), +5, the leading zero of 0920, a Resources
  // phase with no files key and a configuration with no buildSettings.
  return R"PBX(// !$*UTF8*$!
{
	archiveVersion = 1;
	classes = {
	};
	objectVersion = 50;
	objects = {

/* Begin PBXBuildFile section */
		1D60589B0D05DD56006BFB54 /* main.mm in Sources */ = {isa = PBXBuildFile; fileRef = 29B97316FDCFA39411CA2CEA /* main.mm */; };
		1D60589F0D05DD5A006BFB54 /* Foundation.framework in Frameworks */ = {isa = PBXBuildFile; fileRef = 1D30AB110D05D00D00671497 /* Foundation.framework */; settings = {ATTRIBUTES = (Weak, ); }; };
		AA00000000000000000000B1 /* Data in Resources */ = {isa = PBXBuildFile; fileRef = AA00000000000000000000F1; };
		AA00000000000000000000B2 /* App.h in Headers */ = {isa = PBXBuildFile; fileRef = AA00000000000000000000F2 /* App.h */; };
		AA00000000000000000000B3 /* Localizable.strings in Resources */ = {isa = PBXBuildFile; fileRef = AA00000000000000000000E1 /* Localizable.strings */; };
/* End PBXBuildFile section */

/* Begin PBXContainerItemProxy section */
		AA00000000000000000000C1 /* PBXContainerItemProxy */ = {
			isa = PBXContainerItemProxy;
			containerPortal = 29B97313FDCFA39411CA2CEA /* Project object */;
			proxyType = 1;
			remoteGlobalIDString = 1D6058900D05DD3D006BFB54;
			remoteInfo = "Unity-iPhone";
		};
/* End PBXContainerItemProxy section */

/* Begin PBXCopyFilesBuildPhase section */
		AA00000000000000000000D1 /* Embed Frameworks */ = {
			isa = PBXCopyFilesBuildPhase;
			buildActionMask = 2147483647;
			dstPath = "";
			dstSubfolderSpec = 10;
			files = (
			);
			name = "Embed Frameworks";
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXCopyFilesBuildPhase section */

/* Begin PBXFileReference section */
		1D30AB110D05D00D00671497 /* Foundation.framework */ = {isa = PBXFileReference; lastKnownFileType = wrapper.framework; name = Foundation.framework; path = System/Library/Frameworks/Foundation.framework; sourceTree = SDKROOT; };
		1D6058910D05DD3D006BFB54 /* App.app */ = {isa = PBXFileReference; explicitFileType = wrapper.application; includeInIndex = 0; path = App.app; sourceTree = BUILT_PRODUCTS_DIR; };
		29B97316FDCFA39411CA2CEA /* main.mm */ = {isa = PBXFileReference; fileEncoding = 4; lastKnownFileType = sourcecode.cpp.objcpp; path = main.mm; sourceTree = "<group>"; };
		AA00000000000000000000F1 = {isa = PBXFileReference; lastKnownFileType = folder; path = Data; sourceTree = "<group>"; };
		AA00000000000000000000F2 /* App.h */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.c.h; path = Classes/App.h; sourceTree = "<group>"; };
		AA00000000000000000000F3 /* en */ = {isa = PBXFileReference; lastKnownFileType = text.plist.strings; name = en; path = en.lproj/Localizable.strings; sourceTree = "<group>"; };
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
		AA000000000000000000A0F2 /* Frameworks */ = {
			isa = PBXFrameworksBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXFrameworksBuildPhase section */

/* Begin PBXGroup section */
		19C28FACFE9D520D11CA2CBB /* Products */ = {
			isa = PBXGroup;
			children = (
				1D6058910D05DD3D006BFB54 /* App.app */,
			);
			name = Products;
			sourceTree = "<group>";
		};
		29B97314FDCFA39411CA2CEA /* CustomTemplate */ = {
			isa = PBXGroup;
			children = (
				29B97316FDCFA39411CA2CEA /* main.mm */,
				AA00000000000000000000F1,
				AA00000000000000000000F2 /* App.h */,
				AA00000000000000000000E1 /* Localizable.strings */,
				19C28FACFE9D520D11CA2CBB /* Products */,
			);
			name = CustomTemplate;
			sourceTree = "<group>";
		};
/* End PBXGroup section */

/* Begin PBXHeadersBuildPhase section */
		AA00000000000000000000A1 /* Headers */ = {
			isa = PBXHeadersBuildPhase;
			buildActionMask = 2147483647;
			files = (
				AA00000000000000000000B2 /* App.h in Headers */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXHeadersBuildPhase section */

/* Begin PBXNativeTarget section */
		1D6058900D05DD3D006BFB54 /* Unity-iPhone */ = {
			isa = PBXNativeTarget;
			buildConfigurationList = 1D6058960D05DD3E006BFB54 /* Build configuration list for PBXNativeTarget "Unity-iPhone" */;
			buildPhases = (
				1D60588D0D05DD3D006BFB54 /* Resources */,
				AA00000000000000000000A1 /* Headers */,
				1D60588E0D05DD3D006BFB54 /* Sources */,
				1D60588F0D05DD3D006BFB54 /* Frameworks */,
				AA00000000000000000000D1 /* Embed Frameworks */,
				AA00000000000000000000D2 /* ShellScript */,
			);
			buildRules = (
			);
			dependencies = (
			);
			name = "Unity-iPhone";
			productName = "Unity-iPhone";
			productReference = 1D6058910D05DD3D006BFB54 /* App.app */;
			productType = "com.apple.product-type.application";
		};
		AA000000000000000000A0A2 /* Tests */ = {
			isa = PBXNativeTarget;
			buildConfigurationList = AA000000000000000000A0C2;
			buildPhases = (
				AA000000000000000000A0F2 /* Frameworks */,
				AA000000000000000000A0E2 /* Sources */,
			);
			dependencies = (
				AA00000000000000000000C2 /* PBXTargetDependency */,
			);
			name = Tests;
			productType = "com.apple.product-type.bundle.unit-test";
		};
/* End PBXNativeTarget section */

/* Begin PBXProject section */
		29B97313FDCFA39411CA2CEA /* Project object */ = {
			isa = PBXProject;
			attributes = {
				LastUpgradeCheck = 0920;
				TargetAttributes = {
					1D6058900D05DD3D006BFB54 = {
						ProvisioningStyle = Automatic;
					};
				};
			};
			buildConfigurationList = C01FCF4E08A954540054247B /* Build configuration list for PBXProject "Unity-iPhone" */;
			compatibilityVersion = "Xcode 3.2";
			developmentRegion = en;
			hasScannedForEncodings = 1;
			knownRegions = (
				en,
				Base,
			);
			mainGroup = 29B97314FDCFA39411CA2CEA /* CustomTemplate */;
			projectDirPath = "";
			projectRoot = "";
			targets = (
				1D6058900D05DD3D006BFB54 /* Unity-iPhone */,
				AA000000000000000000A0A2 /* Tests */,
			);
		};
/* End PBXProject section */

/* Begin PBXResourcesBuildPhase section */
		1D60588D0D05DD3D006BFB54 /* Resources */ = {
			isa = PBXResourcesBuildPhase;
			buildActionMask = 2147483647;
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXResourcesBuildPhase section */

/* Begin PBXShellScriptBuildPhase section */
		AA00000000000000000000D2 /* ShellScript */ = {
			isa = PBXShellScriptBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			inputPaths = (
			);
			outputPaths = (
			);
			runOnlyForDeploymentPostprocessing = 0;
			shellPath = /bin/sh;
			shellScript = "echo \"Build \\\"done\\\"\"\n/* not a comment */ exit 0";
		};
/* End PBXShellScriptBuildPhase section */

/* Begin PBXSourcesBuildPhase section */
		1D60588E0D05DD3D006BFB54 /* Sources */ = {
			isa = PBXSourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
				1D60589B0D05DD56006BFB54 /* main.mm in Sources */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
		AA000000000000000000A0E2 /* Sources */ = {
			isa = PBXSourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXSourcesBuildPhase section */

/* Begin PBXTargetDependency section */
		AA00000000000000000000C2 /* PBXTargetDependency */ = {
			isa = PBXTargetDependency;
			target = 1D6058900D05DD3D006BFB54 /* Unity-iPhone */;
			targetProxy = AA00000000000000000000C1 /* PBXContainerItemProxy */;
		};
/* End PBXTargetDependency section */

/* Begin PBXVariantGroup section */
		AA00000000000000000000E1 /* Localizable.strings */ = {
			isa = PBXVariantGroup;
			children = (
				AA00000000000000000000F3 /* en */,
			);
			name = Localizable.strings;
			sourceTree = "<group>";
		};
/* End PBXVariantGroup section */

/* Begin XCBuildConfiguration section */
		1D6058940D05DD3E006BFB54 /* Debug */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				HEADER_SEARCH_PATHS = "$(SRCROOT)/Classes";
				LIBRARY_SEARCH_PATHS = (
					"$(inherited)",
					"\"$(SRCROOT)/Libraries\"",
				);
				OTHER_LDFLAGS = "-ObjC";
				"PRODUCT_NAME[sdk=iphoneos*]" = "App \"Quoted\"";
				GCC_PREPROCESSOR_DEFINITIONS = (
					"DEBUG=1",
					"VERSION=\\\"1.0\\\"",
				);
				BIG_NUMBER = 12345678901;
				PLUS_NUMBER = +5;
			};
			name = Debug;
		};
		1D6058950D05DD3E006BFB54 /* Release */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				// a line comment between settings
				OTHER_CFLAGS = (
					"-DNDEBUG",
				);
			};
			name = Release;
		};
		AA000000000000000000A0B1 /* Debug */ = {
			isa = XCBuildConfiguration;
			name = Debug;
		};
		C01FCF4F08A954540054247B /* Debug */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				SDKROOT = iphoneos;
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
		AA000000000000000000A0C2 = {
			isa = XCConfigurationList;
			buildConfigurations = (
				AA000000000000000000A0B1,
			);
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
	};
	rootObject = 29B97313FDCFA39411CA2CEA /* Project object */;
}
)PBX";
}

// Makes the directory at once, so path names an existing directory as soon as the object is built.
// If creation fails, the filesystem exception leaves the constructor and the destructor does not
// run.
TempDir::TempDir() {
  std::random_device rd;
  std::ostringstream name;
  // Two random values keep test processes running at the same time out of each other's
  // directories. std::hex stays in force for both, and they are joined without padding, so the
  // name's length varies.
  name << "xcodeproj-test-" << std::hex << rd() << rd();
  path = std::filesystem::temp_directory_path() / name.str();
  std::filesystem::create_directories(path);
}

// Removes the whole tree, including files that tests added later. A directory that a test has
// already deleted is not an error for remove_all.
TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload matters here: the throwing one could raise from a destructor, which is
  // noexcept by default, and end the test run. The result is ignored, so a file that is still open
  // on Windows may leave the directory behind without failing the test.
  std::filesystem::remove_all(path, ec);
}

// Replaces the file's whole content and creates the directories above it as needed. The stream
// closes on return, so a ReadFile straight afterwards sees the full text.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // A bare name such as "a.txt" has an empty parent path, and there is no directory to create for
  // it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  // Binary mode stops Windows from turning each \n into \r\n, which would make the file differ
  // from the text passed in.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Returns the bytes unchanged, line endings included. A file that can't be opened gives an empty
// string, the same as an empty file, so a test that must tell them apart has to check for
// existence itself.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  // Copies the stream buffer in one go, so whitespace and newlines are kept, unlike extraction
  // with >>.
  ss << in.rdbuf();
  return ss.str();
}

// Returns the path of the project.pbxproj itself, not of the .xcodeproj bundle around it; the
// bundle is its parent_path() and root is one level above that. A second call on the same root
// puts the original text back over any edits. Only the project file is written: the sources it
// refers to, such as main.mm and Classes/App.h, are not created.
std::filesystem::path MakeFixtureProject(const std::filesystem::path& root) {
  auto file = root / "Unity-iPhone.xcodeproj" / "project.pbxproj";
  // WriteFile also creates the .xcodeproj directory, so root may be empty or not exist yet.
  WriteFile(file, FixtureProjectText());
  return file;
}

}  // namespace xcodeproj_test
