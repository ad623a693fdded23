#pragma once
// Build-time changes to text and source files of an exported project that are not project files.

#include <string>
#include <vector>

namespace shell::xcodeproj {

// One file of a fixed name in a folder, edited line by line.
class TextLineEditor {
 public:
  explicit TextLineEditor(const std::string& folder);

  // Inserts the line so it becomes the third from the end; nothing with fewer than two lines.
  void InsertBeforeLastTwo(const std::string& line);
  // Replaces each line that follows a line containing the marker. Raises XcodeProjectError when
  // the marker stands on the last line.
  void ReplaceLineAfter(const std::string& marker, const std::string& text);
  // Writes every line followed by a line break (UTF-8, no byte-order mark).
  void Save();
  void Apply() {}

  const std::string& Path() const { return path_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Loaded() const { return loaded_; }

 private:
  std::string path_;
  std::vector<std::string> lines_;
  bool loaded_ = false;
};

// One source file, changed as a whole text.
class SourceTextPatcher {
 public:
  explicit SourceTextPatcher(const std::string& path);

  // Inserts the text on its own line at the marker (see the notes in the source). False when the
  // marker is missing (logged, file unchanged). Raises XcodeProjectError when no line feed stands
  // at or before the end of the marker.
  bool InsertBelowMarker(const std::string& marker, const std::string& text);
  // Replaces every occurrence of the marker. False when it is missing (logged, file unchanged).
  bool ReplaceMarker(const std::string& marker, const std::string& text);
  void Apply() {}

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace shell::xcodeproj
