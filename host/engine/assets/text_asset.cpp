/*
 * Creates assets from raw bytes and derives their text on request.
 */
#include "host/engine/assets/text_asset.h"

namespace engine {

TextAsset* TextAsset::Create(std::string name, std::string bytes) {
  return AssetStore::Adopt(std::unique_ptr<TextAsset>(new TextAsset(std::move(name), std::move(bytes))));
}

std::string TextAsset::text() const {
  // Only the returned copy loses the mark; bytes() still includes it.
  if (bytes_.size() >= 3 && bytes_.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes_.substr(3);
  return bytes_;
}

}  // namespace engine
