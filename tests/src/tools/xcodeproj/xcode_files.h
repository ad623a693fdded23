#pragma once
// Project files as Xcode saves them, for the byte-for-byte checks of the editor's writer.

#include <string>

namespace xcodeproj_test {

// An app project (bundle "Unity-iPhone.xcodeproj"): a Headers phase, named and unnamed
// copy-files and shell-script phases, a test target with a container proxy and a target
// dependency, configuration lists of targets and of the project, a variant group, a version
// group, target attributes with a test target's identifier, a main group without a name, and
// file references with and without names.
std::string XcodeAppProjectText();
// A project with Swift packages (bundle "Packages.xcodeproj"): remote and local package
// references, product dependencies and the build files that point to them, a build rule, and a
// reference into another project (proxy, reference proxy, project references, an identifier
// of that other project).
std::string XcodePackageProjectText();

}  // namespace xcodeproj_test
