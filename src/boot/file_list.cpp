/*
 * Turns file list text into lines, fields and checked entries, and answers queries about the list
 * stored under the writable root. Text goes through SplitLines or ReadLines, then SplitFields,
 * then the number and name checks. The parsers signal bad input by an empty optional or an error
 * text, while GetFoldersSize throws. No state is kept between calls: the queries that need the
 * local list read it from disk again.
 */
#include "src/boot/file_list.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "src/boot/names.h"

namespace shell {

// Returns at least one field, so callers may read fields[0] even for an empty line. "a||b|" gives
// "a", "", "b" and "".
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = line.find('|', start);
    if (bar == std::string_view::npos) {
      fields.emplace_back(line.substr(start));
      return fields;
    }
    fields.emplace_back(line.substr(start, bar - start));
    start = bar + 1;
  }
}

// A carriage return before the line feed stays in the piece, unlike in ReadLines. "a\n\nb\n" gives
// "a", "" and "b": after the last line feed start equals the text size, so nothing more is added.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      if (start < text.size()) lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  return lines;
}

// nullopt means the file could not be opened; an empty file gives an empty vector.
std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  // A UTF-8 byte order mark would otherwise become part of the first entry's name.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF) {
    text.erase(0, 3);
  }
  std::vector<std::string> lines;
  std::string current;
  bool pending = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      pending = false;
      // CRLF is one line end; without this skip each such line would be followed by an empty one.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
      pending = true;
    }
  }
  if (pending) lines.push_back(current);
  return lines;
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // One sign at most, then digits only ("+-5" is not a number).
  const bool plus = !text.empty() && text.front() == '+';
  // std::from_chars takes a minus sign but no plus sign, so the plus is removed first.
  if (plus) text.remove_prefix(1);
  // A minus is allowed only when no plus came before it. "-5" has its first digit at 1; "+-5" is
  // now "-5" with 0 expected to be a digit, and fails.
  const std::size_t firstDigit = !plus && !text.empty() && text.front() == '-' ? 1 : 0;
  if (text.size() <= firstDigit || !std::isdigit(static_cast<unsigned char>(text[firstDigit]))) return std::nullopt;
  std::int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An overflow shows in ec, trailing text in ptr: "12a" stops at the "a", short of the end.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> ParseSize(std::string_view text) {
  auto value = ParseInt64(text);
  if (!value || *value < 0) return std::nullopt;
  return value;
}

bool IsSafeContentName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos) return false;
  // A path handed on as a C string would end at the NUL, so the name opened would differ from the
  // one checked.
  if (name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = name.find('/', start);
    std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Empty parts are refused too, so "a//b" and "a/" fail as "a/../b" does.
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

namespace {
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

bool IsReservedContentName(std::string_view name) {
  if (EqualsIgnoringCase(name, boot::kFileListName) || EqualsIgnoringCase(name, boot::kVersionMarkerName)) return true;
  std::string_view folder = boot::kDownloadFolderName;  // "<name>/"
  // The constant ends in a slash, which is cut off here to catch the bare folder name. Were it
  // "dl/", then "DL" would match here and "dl/x" below, while "dlx" would match neither.
  if (EqualsIgnoringCase(name, folder.substr(0, folder.size() - 1))) return true;
  return name.size() >= folder.size() && EqualsIgnoringCase(name.substr(0, folder.size()), folder);
}

// The result holds either an entry or an error, not both. "a|m|5" is valid on a later line but has
// too few fields as the first; a fourth field on a later line is ignored. Reserved names are not
// tested here.
ParsedLine ParseFileListLine(std::string_view line, bool first) {
  ParsedLine result;
  auto fields = SplitFields(line);
  if (fields.size() < (first ? 4u : 3u)) {
    result.error = "too few fields in file list line: " + std::string(line);
    return result;
  }
  FileListEntry entry;
  entry.name = fields[0];
  entry.md5 = fields[1];
  auto size = ParseSize(fields[2]);
  if (!size) {
    result.error = "bad size in file list line: " + std::string(line);
    return result;
  }
  entry.size = *size;
  if (first) {
    auto version = ParseInt64(fields[3]);
    if (!version) {
      result.error = "bad list version in file list line: " + std::string(line);
      return result;
    }
    entry.version = *version;
  }
  if (!IsSafeContentName(entry.name)) {
    result.error = "unsafe file name in file list: " + entry.name;
    return result;
  }
  result.entry = std::move(entry);
  return result;
}

// Compares by position, so the same entries in another order are not current. Files are only
// tested for presence; their contents are not hashed.
bool FileListQueries::IsLocalListCurrent(const std::string& writableRoot, const std::string& localListName,
                                         const std::vector<std::string>& remoteLines) {
  auto local = ReadLines(writableRoot + localListName);
  if (!local) return false;
  for (std::size_t i = 0; i < local->size(); ++i) {
    if (i >= remoteLines.size()) return false;
    auto localFields = SplitFields((*local)[i]);
    auto remoteFields = SplitFields(remoteLines[i]);
    // The first line needs its version in field 3; the others need just name and MD5.
    std::size_t needed = i == 0 ? 4 : 2;
    if (localFields.size() < needed || remoteFields.size() < needed) return false;
    if (i == 0) {
      auto localVersion = ParseInt64(localFields[3]);
      auto remoteVersion = ParseInt64(remoteFields[3]);
      if (!localVersion || !remoteVersion) return false;
      // Local version 5 against remote 4 ends here as current, with no file looked at. A higher
      // remote version does not decide by itself; the MD5 comparison goes on.
      if (*remoteVersion < *localVersion) return true;
    }
    if (localFields[1] != remoteFields[1]) return false;
    if (!IsSafeContentName(localFields[0])) return false;
    std::error_code ec;  // a name the file system cannot take counts as a missing file
    if (!std::filesystem::exists(writableRoot + localFields[0], ec)) return false;
  }
  // Lines the remote list has beyond the local ones name files that must still arrive.
  for (std::size_t i = local->size(); i < remoteLines.size(); ++i) {
    // SplitLines leaves "\r" for a blank line of a CRLF list, which names no file.
    if (!remoteLines[i].empty() && remoteLines[i] != "\r") return false;
  }
  return true;
}

// Compares plain text, not path components: "lua" also matches "lua2/x", while "lua/" does not. An
// empty prefix matches everything, so an empty folders text makes GetFoldersSize sum the whole
// list.
bool FileListQueries::StartsWithAny(const std::vector<std::string>& prefixes, std::string_view text) {
  for (const auto& prefix : prefixes) {
    if (text.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

bool FileListQueries::IsAnyFolderMissing(const std::string& writableRoot, std::string_view folders) {
  for (const auto& part : SplitFields(folders)) {
    std::error_code ec;  // a name the file system cannot take counts as a missing folder
    if (!std::filesystem::is_directory(writableRoot + part, ec)) return true;
  }
  return false;
}

double FileListQueries::GetFoldersSize(const std::string& writableRoot, const std::string& localListName,
                                       std::string_view folders) {
  auto prefixes = SplitFields(folders);
  auto local = ReadLines(writableRoot + localListName);
  if (!local) throw std::runtime_error("local file list not found: " + writableRoot + localListName);
  std::int64_t sum = 0;
  for (const auto& line : *local) {
    if (line.empty()) continue;
    auto fields = SplitFields(line);
    if (!StartsWithAny(prefixes, fields[0])) continue;
    // Checked after the prefix test, so a malformed line outside the folders does not stop the
    // sum.
    if (fields.size() < 3) throw std::runtime_error("too few fields in file list line: " + line);
    auto size = ParseSize(fields[2]);
    if (!size) throw std::runtime_error("bad size in file list line: " + line);
    // Both numbers are non-negative, so the subtraction cannot overflow, whereas testing sum +
    // size could.
    if (*size > std::numeric_limits<std::int64_t>::max() - sum)
      throw std::runtime_error("folder sizes add up to more than 64 bits hold, at line: " + line);
    sum += *size;
  }
  // A double holds whole numbers exactly up to 2^53; larger sums may be rounded.
  return static_cast<double>(sum);
}

}  // namespace shell
