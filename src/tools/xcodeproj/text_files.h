#pragma once
// UTF-8 text files: read whole (a byte-order mark is dropped), written whole without one.

#include <string>

namespace shell::xcodeproj {

// Raises XcodeProjectError when the file cannot be read.
std::string ReadTextFile(const std::string& path);
// Writes a temporary file beside the target, flushes it to disk and renames it over the target,
// so a failed write leaves the old file as it was. The file keeps its mode; a symbolic link is
// written through to its target and stays a link. Raises XcodeProjectError on failure.
void WriteTextFile(const std::string& path, const std::string& text);
// Strips a leading UTF-8 byte-order mark.
std::string StripByteOrderMark(std::string text);

}  // namespace shell::xcodeproj
