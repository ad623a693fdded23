/*
 * Works out an order in which every Lua script follows the scripts it names. The folder tree is
 * listed once, then the waiting scripts go round a queue: each is read for its marker names and
 * placed when all of them are file names already placed, or else sent to the back. Names are
 * matched without their folder, so file names must be unique across the tree. Reading a script for
 * Lua is a separate path that shares only the markers and the file reader, and nothing is cached
 * between calls.
 */
#include "src/boot/script_order_util.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/engine/core/log.h"
#include "src/framework/app_util.h"

namespace shell {

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const std::string& path) {
  // Binary mode keeps the bytes as they are on disk, with no newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string TrimChar(std::string text, char c) {
  std::size_t begin = text.find_first_not_of(c);
  // A text made up of c alone, or an empty one, has no character to keep and gives an empty
  // string.
  if (begin == std::string::npos) return {};
  std::size_t end = text.find_last_not_of(c);
  return text.substr(begin, end - begin + 1);
}

std::string LastSegment(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::string ScriptOrderUtil::GetScriptRoot() { return AppUtil::WritableRoot() + kScriptFolder; }

std::optional<std::vector<std::string>> ScriptOrderUtil::ListScripts(const std::string& directory) {
  std::error_code ec;
  // A path that is a plain file, or that cannot be examined, also counts as no folder.
  if (!fs::is_directory(directory, ec)) return std::nullopt;
  std::vector<std::string> files, dirs;
  // If the folder cannot be opened, the iterator starts at its end and the result is an empty
  // list, not nullopt.
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_directory(ec)) {
      dirs.push_back(name);
    } else if (name.size() >= std::char_traits<char>::length(kScriptEnding) &&
               name.compare(name.size() - std::char_traits<char>::length(kScriptEnding), std::string::npos, kScriptEnding) == 0) {
      files.push_back(name);
    }
  }
  std::sort(files.begin(), files.end());
  std::sort(dirs.begin(), dirs.end());
  std::vector<std::string> result = files;
  for (const auto& dir : dirs) {
    // The nested call returns paths relative to the subfolder, so the folder's name goes in front:
    // b.lua found in ui becomes ui/b.lua.
    auto nested = ListScripts((fs::path(directory) / dir).string());
    if (!nested) continue;
    for (const auto& n : *nested) result.push_back(dir + "/" + n);
  }
  return result;
}

std::vector<std::string> ScriptOrderUtil::ReadDependencies(const std::string& file) {
  std::string text = ReadAll(file);
  const std::string open = kOpenMarker, close = kCloseMarker;
  std::vector<std::string> names;
  std::size_t pos = 0;
  for (;;) {
    std::size_t start = text.find(open, pos);
    if (start == std::string::npos) break;
    std::size_t after = start + open.size();
    std::size_t end = text.find(close, after);
    // Resuming one byte past this marker's start moves the search forward even when no closing
    // marker follows.
    pos = start + 1;
    if (end == std::string::npos) continue;
    // Spaces outside the quotes go first, then the quotes, so ( "a.lua" ) gives a.lua while spaces
    // inside the quotes stay.
    names.push_back(TrimChar(TrimChar(text.substr(after, end - after), ' '), '"'));
  }
  return names;
}

bool ScriptOrderUtil::AreAllLoaded(const std::map<std::string, bool>& loaded, const std::vector<std::string>& names) {
  // Having the key is enough, its value is not looked at; an empty list of names passes, which is
  // how the first scripts get placed.
  return std::all_of(names.begin(), names.end(), [&](const std::string& n) { return loaded.count(n) != 0; });
}

std::vector<std::string> ScriptOrderUtil::GetLoadOrder() { return GetLoadOrderIn(GetScriptRoot()); }

std::vector<std::string> ScriptOrderUtil::GetLoadOrderIn(const std::string& root) {
  auto scripts = ListScripts(root);
  if (!scripts) {
    engine::Debug::LogError("Script folder not found: " + root);
    return {};
  }
  engine::Debug::LogWarning("Ordering scripts under " + root);
  engine::Debug::LogWarning("Scripts found: " + std::to_string(scripts->size()));
  std::map<std::string, bool> loaded;
  std::deque<std::string> queue(scripts->begin(), scripts->end());
  std::vector<std::string> result;
  // A pass is one look at every waiting script; a pass that places none cannot be followed by one
  // that does, so the search ends there.
  while (!queue.empty()) {
    // The length is fixed before the pass because deferred scripts are pushed back onto the same
    // queue.
    std::size_t waiting = queue.size();
    bool placed = false;
    for (std::size_t i = 0; i < waiting; ++i) {
      std::string path = queue.front();
      queue.pop_front();
      // A deferred script is read again on each pass. If a.lua needs b.lua, the first pass defers
      // a and places b, and the second places a.
      auto deps = ReadDependencies(root + "/" + path);
      if (AreAllLoaded(loaded, deps)) {
        result.push_back(path);
        auto name = LastSegment(path);
        // Dependencies carry no folder, so ui/a.lua and net/a.lua would both answer to a.lua; the
        // second one throws.
        if (!loaded.emplace(name, true).second) throw std::runtime_error("two scripts share the file name " + name);
        placed = true;
      } else {
        queue.push_back(path);
      }
    }
    if (!placed) {
      engine::Debug::LogError("Script dependencies cannot be satisfied; " + std::to_string(queue.size()) +
                              " scripts left out (a cycle or a missing script)");
      break;
    }
  }
  return result;
}

std::string ScriptOrderUtil::ReadScriptBytes(const std::string& file) {
  std::string text = ReadAll(file);
  const std::string open = kOpenMarker, close = kCloseMarker;
  for (;;) {
    std::size_t start = text.find(open);
    if (start == std::string::npos) break;
    std::size_t end = text.find(close, start + open.size());
    if (end == std::string::npos) throw std::invalid_argument("dependency marker without its closing marker in " + file);
    // Adding one to the end takes in the closing marker, which is a single character.
    std::string section = text.substr(start, end + 1 - start);
    std::string out;
    std::size_t pos = 0;
    for (;;) {
      // All identical copies of the section go in one sweep. The outer loop then searches from the
      // start again, so a marker formed by joining the remaining pieces is found too; it ends
      // because the text shrinks each time.
      std::size_t hit = text.find(section, pos);
      if (hit == std::string::npos) {
        out.append(text, pos, std::string::npos);
        break;
      }
      out.append(text, pos, hit - pos);
      pos = hit + section.size();
    }
    text = std::move(out);
  }
  return text;
}

}  // namespace shell
