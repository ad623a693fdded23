#pragma once
// TextAsset: the raw bytes of a text or binary file, with a text view of them.

#include <string>

#include "host/engine/assets/asset.h"

namespace engine {

class TextAsset final : public Asset {
 public:
  static TextAsset* Create(std::string name, std::string bytes);

  const std::string& bytes() const { return bytes_; }
  // The bytes as UTF-8 text (a leading byte-order mark removed).
  std::string text() const;

 private:
  TextAsset(std::string name, std::string bytes) : Asset(std::move(name)), bytes_(std::move(bytes)) {}
  std::string bytes_;
};

}  // namespace engine
