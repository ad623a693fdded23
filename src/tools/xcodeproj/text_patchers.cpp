/*
 * Changes files along two routes. The line editor reads its file once, in the constructor, edits
 * the lines in memory and writes only in Save, so edits without a Save are dropped. The patcher
 * keeps just the path: each call reads the file afresh and writes it back whole, so a later call
 * sees what an earlier one did.
 */
#include "src/tools/xcodeproj/text_patchers.h"

#include <filesystem>

#include "host/engine/core/log.h"
#include "src/tools/xcodeproj/names.h"
#include "src/tools/xcodeproj/project_mods.h"
#include "src/tools/xcodeproj/record_containers.h"
#include "src/tools/xcodeproj/text_files.h"

namespace shell::xcodeproj {

using engine::Debug;

TextLineEditor::TextLineEditor(const std::string& folder) : path_(JoinPath(folder, names::kLineEditorFileName)) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path_, ec)) {
    Debug::LogError(path_ + ": no such file to edit");
    return;
  }
  std::string text = ReadTextFile(path_);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines_.push_back(text.substr(start));
      break;
    }
    lines_.push_back(text.substr(start, end - start));
    // A CRLF pair is stepped over as one break, so "a", CRLF, LF, "b" gives "a", an empty line and
    // "b". A break at the very end adds no empty line.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  loaded_ = true;
}

void TextLineEditor::InsertBeforeLastTwo(const std::string& line) {
  if (lines_.size() < 2) return;
  lines_.insert(lines_.end() - 2, line);
}

void TextLineEditor::ReplaceLineAfter(const std::string& marker, const std::string& text) {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].find(marker) == std::string::npos) continue;
    if (i + 1 >= lines_.size())
      throw XcodeProjectError(path_ + ": the marker '" + marker + "' stands on the last line");
    // The loop visits this new line next, so a text holding the marker has the line after it
    // replaced too.
    lines_[i + 1] = text;
  }
}

void TextLineEditor::Save() {
  std::string out;
  for (const auto& line : lines_) {
    out += line;
    out += '\n';
  }
  WriteTextFile(path_, out);
}

SourceTextPatcher::SourceTextPatcher(const std::string& path) : path_(path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path_, ec)) Debug::LogError(path_ + ": no such file to patch");
}

bool SourceTextPatcher::InsertBelowMarker(const std::string& marker, const std::string& text) {
  std::string content = ReadTextFile(path_);
  size_t at = marker.empty() ? std::string::npos : content.find(marker);
  if (at == std::string::npos) {
    Debug::LogError(path_ + ": marker not found: " + marker);
    return false;
  }
  size_t end = at + marker.size();
  size_t from = end < content.size() ? end : content.size() - 1;
  // The search starts at the character just after the marker. When that is the line feed, the text
  // goes below the marker's line; with more on the line, it goes above. The tail keeps its own
  // line feed, so an empty line follows: "a/M/b" becomes "a/M/T//b".
  size_t lf = content.rfind('\n', from);
  if (lf == std::string::npos)
    throw XcodeProjectError(path_ + ": no line break at or before the marker '" + marker + "'");
  std::string result = content.substr(0, lf) + "\n" + text + "\n" + content.substr(lf);
  WriteTextFile(path_, result);
  return true;
}

bool SourceTextPatcher::ReplaceMarker(const std::string& marker, const std::string& text) {
  std::string content = ReadTextFile(path_);
  if (marker.empty() || content.find(marker) == std::string::npos) {
    Debug::LogError(path_ + ": marker not found: " + marker);
    return false;
  }
  std::string result;
  size_t pos = 0;
  while (true) {
    // Searches the old content, so markers inside the inserted text are not replaced again. An
    // empty marker would never advance, hence the check above.
    size_t hit = content.find(marker, pos);
    if (hit == std::string::npos) break;
    result.append(content, pos, hit - pos);
    result += text;
    pos = hit + marker.size();
  }
  result.append(content, pos, std::string::npos);
  WriteTextFile(path_, result);
  return true;
}

}  // namespace shell::xcodeproj
