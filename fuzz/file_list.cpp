// File lists: the integer and size parsers against a reference, the line parser, and the queries
// over a local list in a small writable root (a few files and folders), with a model of the
// folder-size sum. No query may throw except GetFoldersSize with its runtime_error.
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
#include <optional>
#include <stdexcept>
#include <string>

#include "src/boot/file_list.h"

using namespace shell;
namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "file list: %s\n", what.c_str());
  std::abort();
}

// Optional white space, one optional sign, digits, optional white space; in 64 bits.
std::optional<std::int64_t> ReferenceInt64(std::string_view t) {
  // The cast matters because std::isspace is undefined for negative values, and a plain char
  // holding a byte above 0x7F may be negative.
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!t.empty() && space(t.front())) t.remove_prefix(1);
  while (!t.empty() && space(t.back())) t.remove_suffix(1);
  bool negative = false;
  // Just one sign is taken: "+-5" leaves "-5", whose '-' then fails the digit test, and a lone "-"
  // leaves nothing and gives nullopt.
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  __int128 v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Stopping here keeps v at or below 2^64 before the next digit, so the 128-bit product cannot
    // overflow however long the text is. Leading zeros cost nothing and may run on.
    if (v > (__int128(1) << 64)) return std::nullopt;
  }
  if (negative) v = -v;
  // The range is checked after the sign is applied, so "-9223372036854775808" is accepted while
  // the same digits without the sign are refused.
  if (v < std::numeric_limits<std::int64_t>::min() || v > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

// Built on the first call and kept for the life of the process; the process id keeps parallel runs
// out of each other's folders. The path ends in "/" because callers append file names to it
// directly.
const std::string& Root() {
  static const std::string root = [] {
    fs::path dir = fs::temp_directory_path() / ("fuzz_file_list." + std::to_string(getpid()));
    fs::create_directories(dir / "data/sub");
    fs::create_directories(dir / "img");
    for (const char* f : {"data/a.txt", "data/sub/b.bin", "img/c.png", "top.lua"}) std::ofstream(dir / f) << "x";
    return dir.string() + "/";
  }();
  return root;
}

// The sum GetFoldersSize must give, or nullopt where it must throw.
std::optional<std::int64_t> ModelFoldersSize(const std::vector<std::string>& lines, std::string_view folders) {
  const auto prefixes = SplitFields(folders);
  __int128 sum = 0;
  for (const auto& line : lines) {
    if (line.empty()) continue;
    auto fields = SplitFields(line);
    // This test comes before the field count and size checks, so a malformed line outside the
    // requested folders is skipped, while one inside them makes the whole sum nullopt.
    if (!FileListQueries::StartsWithAny(prefixes, fields[0])) continue;
    if (fields.size() < 3) return std::nullopt;
    auto size = ReferenceInt64(fields[2]);
    if (!size || *size < 0) return std::nullopt;
    sum += *size;
    if (sum > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
  }
  return static_cast<std::int64_t>(sum);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string local = in.ConsumeRandomLengthString(4096);
  const std::string remote = in.ConsumeRandomLengthString(4096);
  const std::string folders = in.ConsumeBytesAsString(in.remaining_bytes());

  // The added newline keeps the last line of local from merging with the first line of remote.
  for (const std::string& line : SplitLines(local + "\n" + remote)) {
    const auto fields = SplitFields(line);
    for (const auto& f : fields) {
      if (ParseInt64(f) != ReferenceInt64(f)) Fail("ParseInt64(\"" + f + "\") differs from the reference");
      const auto sz = ParseSize(f);
      const auto ref = ReferenceInt64(f);
      // A negative number must be refused as a size, but "-0" reads as 0 and must be accepted.
      if (sz != (ref && *ref >= 0 ? ref : std::nullopt)) Fail("ParseSize(\"" + f + "\")");
    }
    for (const bool first : {true, false}) {
      const ParsedLine parsed = ParseFileListLine(line, first);
      if (parsed.entry.has_value() == !parsed.error.empty()) Fail("a parsed line with both or neither of entry and error");
      if (parsed.entry) {
        const auto& e = *parsed.entry;
        bool dotComponent = false;
        // The bound includes the end of the name, so "a/" yields "a" and then an empty part, and
        // an empty name yields one empty part. Both set dotComponent, which also stops the
        // condition below from calling front() on an empty name.
        for (std::size_t at = 0; at <= e.name.size();) {
          const std::size_t slash = std::min(e.name.find('/', at), e.name.size());
          const std::string part = e.name.substr(at, slash - at);
          dotComponent = dotComponent || part == "." || part == ".." || part.empty();
          at = slash + 1;
        }
        if (!IsSafeContentName(e.name) || e.size < 0 || dotComponent || e.name.front() == '/' ||
            e.name.find_first_of(":\\") != std::string::npos)
          Fail("an unsafe entry was accepted: " + line);
        if (first != e.version.has_value()) Fail("a version on the wrong line: " + line);
      }
    }
  }

  const std::string listName = "files.txt";
  {
    // The inner scope closes the stream, flushing the text to disk before ReadLines opens the
    // file.
    std::ofstream out(Root() + listName, std::ios::binary | std::ios::trunc);
    out << local;
  }
  const auto lines = ReadLines(Root() + listName);
  if (!lines) Fail("the local list written just now does not read");
  (void)FileListQueries::IsLocalListCurrent(Root(), listName, SplitLines(remote));
  (void)FileListQueries::IsAnyFolderMissing(Root(), folders);
  const auto want = ModelFoldersSize(*lines, folders);
  try {
    const double got = FileListQueries::GetFoldersSize(Root(), listName, folders);
    // The exact sum is rounded to double once for the comparison, since integers above 2^53 may
    // have no double of their own: 2^53 + 1 compares as 2^53.
    if (!want || got != static_cast<double>(*want)) Fail("GetFoldersSize gave a sum the model does not");
  } catch (const std::runtime_error& e) {
    if (want) Fail(std::string("GetFoldersSize threw where the model sums: ") + e.what());
  }
  return 0;
}
