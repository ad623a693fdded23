#pragma once
// File helpers beyond std::filesystem. Functions report failure by return value; none throws.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

namespace fs = std::filesystem;

// Whole file as bytes. False when it cannot be read.
bool ReadFile(const fs::path& path, std::string& out);
// Text file as UTF-8: a UTF-8 byte-order mark is dropped, UTF-16 LE/BE text (with its mark) is
// converted to UTF-8.
bool ReadTextUtf8(const fs::path& path, std::string& out);
// Writes text as UTF-8 without a byte-order mark (plain replace, not atomic).
bool WriteFile(const fs::path& path, std::string_view data);
// Writes `path + ".tmp"`, flushes it, then renames it over `path`: readers see the old or the new
// file, never a half-written one. `beforeRename` (tests) runs between the two steps; when it
// returns false the rename is skipped and the call fails (the temp file stays behind).
bool WriteFileAtomic(const fs::path& path, std::string_view data,
                     const std::function<bool()>& beforeRename = {});

// Lines split at LF, CR or CRLF; a final line break does not make an empty last line.
std::vector<std::string> SplitLines(std::string_view text);

// Every regular file under `dir` whose name ends with `extension` (e.g. ".lua"; empty = all),
// recursively. Within each folder its files come first (sorted by name, bytewise), then its
// subfolders (sorted) with their contents. Paths are relative to `dir`, with '/' separators.
std::vector<std::string> ListFilesRecursive(const fs::path& dir, std::string_view extension = {});

// Copies a file, replacing the target in one step (through a temporary beside it). Creates
// missing parent folders.
bool CopyFileOverwrite(const fs::path& from, const fs::path& to);
// Moves a file, replacing the target. Creates missing parent folders.
bool MoveFileOverwrite(const fs::path& from, const fs::path& to);
// Deletes a file or a folder with everything in it; true when nothing is left.
bool DeleteRecursive(const fs::path& path);

// Joins two path texts: an absolute second part wins; otherwise one '/' between them.
std::string JoinPath(std::string_view a, std::string_view b);

}  // namespace engine::files
