/*
 * Removes the cache folder itself along with its contents; an absent folder counts as cleared, and
 * filesystem errors become a false result, not exceptions.
 */
#include "host/engine/assets/caching.h"

#include <filesystem>

#include "host/engine/platform/application.h"

namespace engine {

std::string Caching::cachePath() {
  return (std::filesystem::path(Application::temporaryCachePath()) / "BundleCache").string();
}

bool Caching::ClearCache() {
  std::error_code ec;
  std::filesystem::path p(cachePath());
  if (!std::filesystem::exists(p, ec)) return true;
  std::filesystem::remove_all(p, ec);
  return !ec;
}

}  // namespace engine
