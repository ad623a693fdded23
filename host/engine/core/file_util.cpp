/*
 * Reads, writes, lists, moves and deletes files, keeping no state between calls. ReadTextUtf8
 * loads the bytes through ReadFile and picks a conversion by the byte-order mark. WriteFileAtomic
 * and CopyFileOverwrite both fill a ".tmp" file beside the target and rename it into place, and
 * MoveFileOverwrite falls back on that copy when a plain rename fails.
 */
#include "host/engine/core/file_util.h"
#include "host/engine/core/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace engine::files {

bool ReadFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bad() marks a real read error, while reaching the end of the file does not set it. out is
  // assigned only after this test, so a failed read leaves it unchanged.
  if (in.bad()) return false;
  out = std::move(data);
  return true;
}

namespace {

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  auto unit = [&](size_t i) -> char16_t {
    unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? static_cast<char16_t>((a << 8) | b) : static_cast<char16_t>((b << 8) | a);
  };
  // Needs two whole bytes per unit, so an odd byte at the end is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      char32_t lo = unit(i + 2);
      if (lo >= 0xDC00 && lo < 0xE000) {
        // Example: units D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
        // step of 2 below skips the low half, which is already used.
        utf8::Append(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;  // lone surrogate
    utf8::Append(out, u);
  }
  return out;
}
}  // namespace

bool ReadTextUtf8(const fs::path& path, std::string& out) {
  std::string data;
  if (!ReadFile(path, data)) return false;
  if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    out = data.substr(3);
  } else if (data.size() >= 2 && data[0] == '\xFF' && data[1] == '\xFE') {
    out = Utf16ToUtf8(std::string_view(data).substr(2), false);
  } else if (data.size() >= 2 && data[0] == '\xFE' && data[1] == '\xFF') {
    out = Utf16ToUtf8(std::string_view(data).substr(2), true);
  } else {
    // Without a mark the bytes are taken as UTF-8 unchanged, with no check of their validity.
    out = std::move(data);
  }
  return true;
}

bool WriteFile(const fs::path& path, std::string_view data) {
  std::ofstream o(path, std::ios::binary | std::ios::trunc);
  if (!o) return false;
  o.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Closed before the test because buffered bytes may only be written here, and a full disk may
  // show up only now.
  o.close();
  return !o.fail();
}

bool WriteFileAtomic(const fs::path& path, std::string_view data, const std::function<bool()>& beforeRename) {
  // The temporary sits in the target's folder because a rename can replace a file in one step only
  // within one file system.
  fs::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    // write may accept fewer bytes than asked: if 4 of 10 are taken, the next pass goes on at
    // offset 4 with 6 left.
    done += static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so that a crash does not leave the new name pointing at
  // content that never reached the disk.
  bool ok = ::fsync(fd) == 0;
  // close stands first in the expression so that it runs even when fsync failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (beforeRename && !beforeRename()) return false;
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

// A CRLF pair counts as one break, and blank lines inside the text are kept: "a\r\nb\n\nc" gives
// "a", "b", "" and "c".
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.emplace_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

namespace {
void ListInto(const fs::path& dir, const std::string& prefix, std::string_view ext, std::vector<std::string>& out) {
  std::vector<std::string> fileNames, dirNames;
  std::error_code ec;
  // An error ends the loop without a report, so a missing folder simply yields no names.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // A separate code for each entry: one that cannot be examined is skipped without ending the
    // iteration through ec.
    std::error_code sec;
    if (it->is_directory(sec)) {
      dirNames.push_back(name);
    } else if (it->is_regular_file(sec)) {
      if (ext.empty() || (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0))
        fileNames.push_back(name);
    }
  }
  // Directory iteration has no defined order, so sorting makes the result repeatable.
  std::sort(fileNames.begin(), fileNames.end());
  std::sort(dirNames.begin(), dirNames.end());
  for (auto& f : fileNames) out.push_back(prefix + f);
  for (auto& d : dirNames) ListInto(dir / d, prefix + d + "/", ext, out);
}
}  // namespace

std::vector<std::string> ListFilesRecursive(const fs::path& dir, std::string_view extension) {
  std::vector<std::string> out;
  ListInto(dir, "", extension, out);
  return out;
}

bool CopyFileOverwrite(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // The result is not tested here: copy_file sets ec anew and fails by itself if the folder is
  // missing.
  if (to.has_parent_path()) fs::create_directories(to.parent_path(), ec);
  // Copied beside the target and renamed over it: a process stopped part-way leaves the old file
  // (or none) and a stray temporary, never a short or unreadable target.
  fs::path tmp = to;
  tmp += ".tmp";
  fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(tmp, to, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(tmp, ignored);
    return false;
  }
  return true;
}

bool MoveFileOverwrite(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (to.has_parent_path()) fs::create_directories(to.parent_path(), ec);
  fs::rename(from, to, ec);
  if (!ec) return true;
  // Across file systems: copy, then remove the source.
  if (!CopyFileOverwrite(from, to)) return false;
  fs::remove(from, ec);
  // False at this point means the target is complete but the source could not be removed.
  return !ec;
}

bool DeleteRecursive(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  // A path that did not exist counts as success, since remove_all reports no error for it.
  return !ec && !fs::exists(path, ec);
}

std::string JoinPath(std::string_view a, std::string_view b) {
  if (!b.empty() && b.front() == '/') return std::string(b);
  // With an empty first part no '/' is added, so a relative second part stays relative.
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  if (out.back() != '/') out += '/';
  out += b;
  return out;
}

}  // namespace engine::files
