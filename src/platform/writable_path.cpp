/*
 * Joins script-supplied names to the writable root and accepts the result only if, after "." and
 * ".." are worked out on the text alone, it still lies below that root.
 */
#include "src/platform/writable_path.h"

#include <filesystem>

#include "src/framework/app_util.h"

namespace shell {

namespace fs = std::filesystem;

namespace {
fs::path WithoutTrailingSeparator(const std::string& root) {
  std::string r = root;
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  return fs::path(r);
}
// With root /data, the candidate /data/a/../../x normalises to /x, whose relative path starts with
// ".." and is refused. The root itself gives "." and is refused too, so only entries below it
// pass.
bool Inside(const fs::path& root, const fs::path& candidate) {
  fs::path rel = candidate.lexically_normal().lexically_relative(root.lexically_normal());
  if (rel.empty()) return false;
  auto first = rel.begin();
  if (first == rel.end() || *first == ".." || *first == ".") return false;
  return true;
}
}  // namespace

std::optional<std::string> ResolveUnderWritableRoot(const std::string& name) {
  // An embedded null would end the name early in C file calls, so the path opened would differ
  // from the one checked.
  if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  fs::path relative(name);
  if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return std::nullopt;
  const std::string& root = AppUtil::WritableRoot();
  std::string full = root + name;  // the root ends with '/'
  if (!Inside(WithoutTrailingSeparator(root), fs::path(full))) return std::nullopt;
  // The joined text is returned as it was given, not normalised: "a/../b" passes and keeps its
  // dots.
  return full;
}

bool IsInsideWritableRoot(const std::string& path) {
  if (path.empty()) return false;
  return Inside(WithoutTrailingSeparator(AppUtil::WritableRoot()), fs::path(path));
}

}  // namespace shell
