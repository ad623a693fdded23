#pragma once
// Two holders of a constant text each, kept beside the project editor; nothing reads them.

namespace shell::xcodeproj {

struct XcodeStaticStrings {
  // The format family of the project file.
  struct FileFormat {
    static constexpr const char* kText = "ASCII property list (OpenStep)";
  };
  // The application whose files these are.
  struct Producer {
    static constexpr const char* kText = "Xcode";
  };
};

}  // namespace shell::xcodeproj
