#pragma once
// Caching: the engine's cache of downloaded asset bundles, a folder under the temporary cache
// path (Application::temporaryCachePath() + "/BundleCache"). Nothing is added to it by the web
// requests here; ClearCache empties it so that callers that clear it after a content update
// start from nothing.

#include <string>

namespace engine {

struct Caching {
  static std::string cachePath();
  // Deletes everything in the cache folder. false when something could not be deleted.
  static bool ClearCache();
  static bool ready() { return true; }
};

}  // namespace engine
