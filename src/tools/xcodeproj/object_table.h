#pragma once
// The comment lookups behind the identifiers that the encoder writes.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "src/tools/xcodeproj/record_containers.h"

namespace shell::xcodeproj {

class XcodeObjectTable {
 public:
  // The root must hold the objects dictionary and the root object's identifier (a text).
  explicit XcodeObjectTable(const RecordDictionary& root);

  std::optional<std::string> GetComment(std::string_view id);
  std::optional<std::string> GetContainerComment(std::string_view id);

 private:
  void BuildContainerMap();
  std::optional<std::string> CommentOf(std::string_view id, int depth);

  DictPtr objects_;
  std::string rootId_;
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> containers_;
};

}  // namespace shell::xcodeproj
