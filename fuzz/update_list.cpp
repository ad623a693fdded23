// The remote file list as a content update checks it (ParseRemoteList over the reply split in
// lines, then IsLocalListCurrent against the local list): a list is accepted exactly when every
// line parses, no name is one the update keeps for itself, no name repeats with another MD5, no name is a folder of another and the sizes
// fit in 64 bits; an accepted list has its header, each name once, trimmed, safe and inside the
// writable root, with the index matching. The same check over a local list needs no header.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "src/boot/file_list.h"

using namespace shell;
namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& list) {
  std::fprintf(stderr, "update list: %s; the list:\n%s\n", what.c_str(), list.c_str());
  std::abort();
}

std::string Trimmed(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Whether the list must be accepted, worked out line by line from the line parser.
bool ModelAccepts(const std::vector<std::string>& lines, bool needsHeader) {
  std::map<std::string, std::string> md5s;
  bool first = true;
  __int128 total = 0;
  for (const auto& line : lines) {
    if (line.empty()) continue;
    const ParsedLine parsed = ParseFileListLine(line, first);
    first = false;
    if (!parsed.entry) return false;
    const std::string name = Trimmed(parsed.entry->name), md5 = Trimmed(parsed.entry->md5);
    if (!IsSafeContentName(name) || IsReservedContentName(name)) return false;
    auto [at, added] = md5s.emplace(name, md5);
    if (!added) {
      if (at->second != md5) return false;
      continue;
    }
    total += parsed.entry->size;
    if (total > std::numeric_limits<std::int64_t>::max()) return false;
  }
  for (const auto& [a, unused] : md5s)
    for (const auto& [b, unused2] : md5s)
      if (b.size() > a.size() && b.compare(0, a.size(), a) == 0 && b[a.size()] == '/') return false;
  return !(needsHeader && md5s.empty());
}

const std::string& Root() {
  static const std::string root = [] {
    fs::path dir = fs::temp_directory_path() / ("fuzz_update_list." + std::to_string(getpid()));
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data/a.txt") << "x";
    return dir.string() + "/";
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string local = in.ConsumeRandomLengthString(4096);
  const std::string remote = in.ConsumeRemainingBytesAsString();
  const std::vector<std::string> lines = SplitLines(remote);

  for (const bool needsHeader : {true, false}) {
    std::vector<RemoteEntry> entries;
    std::map<std::string, std::size_t> index;
    std::string error;
    const bool accepted = ParseRemoteList(lines, needsHeader, entries, index, error);
    if (accepted != ModelAccepts(lines, needsHeader)) Fail(accepted ? "accepted a bad list" : "refused: " + error, remote);
    if (!accepted) {
      if (error.empty()) Fail("refused without a reason", remote);
      continue;
    }
    if (needsHeader && entries.empty()) Fail("accepted without a header", remote);
    if (index.size() != entries.size()) Fail("the index and the entries differ", remote);
    std::int64_t total = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const RemoteEntry& e = entries[i];
      const auto at = index.find(e.name);
      if (at == index.end() || at->second != i) Fail("the index misses " + e.name, remote);
      if (e.name != Trimmed(e.name) || e.md5 != Trimmed(e.md5)) Fail("an untrimmed entry: " + e.name, remote);
      if (!IsSafeContentName(e.name) || IsReservedContentName(e.name) || e.size < 0)
        Fail("an unsafe entry: " + e.name, remote);
      if (__builtin_add_overflow(total, e.size, &total)) Fail("sizes beyond 64 bits", remote);
      const std::string path = (fs::path(Root()) / e.name).lexically_normal().string();
      if (path.compare(0, Root().size(), Root()) != 0 || path.size() <= Root().size())
        Fail("a name outside the root: " + e.name, remote);
    }
  }

  const std::string listName = "files.txt";
  {
    std::ofstream out(Root() + listName, std::ios::binary | std::ios::trunc);
    out << local;
  }
  (void)FileListQueries::IsLocalListCurrent(Root(), listName, lines);
  if (const auto localLines = ReadLines(Root() + listName)) {
    std::vector<RemoteEntry> entries;
    std::map<std::string, std::size_t> index;
    std::string error;
    if (ParseRemoteList(*localLines, /*needsHeader=*/false, entries, index, error) != ModelAccepts(*localLines, false))
      Fail("the local list misread", local);
  }
  return 0;
}
