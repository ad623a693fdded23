#pragma once
// The file list: one entry per line, "name|md5|size", the first line carrying the list version as a
// fourth field. The shipped, remote and local lists share the format; the local list is always a
// byte copy of one of the other two. Also the version marker and the queries over the local list.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct FileListEntry {
  std::string name;
  std::string md5;
  std::int64_t size = 0;
  std::optional<std::int64_t> version;  // first line only
};

// Splits on '|'; every field kept as it is (no trimming).
std::vector<std::string> SplitFields(std::string_view line);
// Splits a whole list on line feeds, empty lines kept (a final empty piece after a trailing line
// feed is dropped).
std::vector<std::string> SplitLines(std::string_view text);
// Reads a file's lines like a line reader: LF, CR and CRLF end a line; no empty last line.
std::optional<std::vector<std::string>> ReadLines(const std::string& path);

// Parses a decimal 64-bit integer: an optional sign ('+' or '-') and digits, white space at either
// end tolerated (a trailing carriage return included). nullopt when it is not such a number or
// does not fit ("+-5", "1e3", "0x10", "" all fail).
std::optional<std::int64_t> ParseInt64(std::string_view text);
// A file size from a list: a ParseInt64 number that is not negative.
std::optional<std::int64_t> ParseSize(std::string_view text);

// A name from a list is usable when it is relative and stays inside the content root: not empty,
// no leading '/', no drive or scheme (':'), no backslash, no "." or ".." component.
bool IsSafeContentName(std::string_view name);
// Names the update keeps for itself under the writable root: the local list, the version marker,
// the download folder and everything under it (ASCII case ignored, for file systems that ignore
// it). A list naming one would have the update overwrite its own state: a file moved in under the
// download folder is deleted as stale by the next run, which then fetches it again, for ever.
bool IsReservedContentName(std::string_view name);

// Parses one list line. first = this is the list's first line (needs four fields). Fails with a
// reason for too few fields, a size or version that is not a number, or an unsafe name.
struct ParsedLine {
  std::optional<FileListEntry> entry;
  std::string error;
};
ParsedLine ParseFileListLine(std::string_view line, bool first);

// Queries over the local list in the writable root (root ends with a separator). None throws on a
// name the file system cannot take (too long, say): such a file or folder counts as missing.
struct FileListQueries {
  // True when the remote list (split on line feeds, empty lines kept) needs no update: a lower
  // remote version on the first line, or every local line matched by MD5 at the same position with
  // its file present. A remote list with lines the local one lacks is not current, so files added
  // at its end still arrive.
  static bool IsLocalListCurrent(const std::string& writableRoot, const std::string& localListName,
                                 const std::vector<std::string>& remoteLines);
  static bool StartsWithAny(const std::vector<std::string>& prefixes, std::string_view text);
  static bool IsAnyFolderMissing(const std::string& writableRoot, std::string_view folders);
  // Sum of the listed sizes of the files under the folders (prefixes joined with '|'). Throws
  // std::runtime_error when the local list is missing, a matching line is malformed (a size
  // ParseSize refuses) or the sum does not fit in 64 bits.
  static double GetFoldersSize(const std::string& writableRoot, const std::string& localListName,
                               std::string_view folders);
};

}  // namespace shell
