#pragma once
// TreeMenuNode: one node of a tree menu as the scripts describe it (label, parent id with -1 at
// the top level, id, and two values carried for the scripts).

#include <string>

namespace shell {

struct TreeMenuNode {
  TreeMenuNode() = default;
  TreeMenuNode(std::string text, int parentId, int id, bool flag, std::string extraText)
      : text(std::move(text)), parentId(parentId), id(id), flag(flag), extraText(std::move(extraText)) {}

  std::string text;
  int parentId = -1;
  int id = 0;
  bool flag = false;
  std::string extraText;
};

}  // namespace shell
