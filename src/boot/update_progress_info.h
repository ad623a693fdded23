#pragma once
// The body of the update messages that the content update and the download worker send through
// the hub: a text and a progress fraction.

#include <string>
#include <utility>

namespace shell {

class UpdateProgressInfo {
 public:
  UpdateProgressInfo(std::string text, float progress) : Text(std::move(text)), Progress(progress) {}
  std::string Text;
  float Progress = 0;
};

}  // namespace shell
