#pragma once
// SharedConstants: the hub's message names, as the scripts read them. Each is the very constant
// under which the hub, the network service, the update view, the download worker and the launch
// manager send or receive that message.

#include <array>
#include <string_view>

#include "src/framework/names.h"

namespace shell {

struct SharedConstants {
  static constexpr std::string_view kBootMessage = names::kBootMessage;
  static constexpr std::string_view kNetMessage = names::kNetMessage;
  static constexpr std::string_view kUpdateBegin = names::kUpdateBeginMessage;
  static constexpr std::string_view kUpdateProgress = names::kUpdateProgressMessage;
  static constexpr std::string_view kUpdateList = names::kUpdateListMessage;
  static constexpr std::string_view kExtractRequest = names::kDownloadTaskKey;
  static constexpr std::string_view kUpdateSpeed = names::kUpdateSpeedMessage;
  static constexpr std::string_view kUpdateDone = names::kUpdateDoneMessage;
  static constexpr std::string_view kUpdateMessage = names::kUpdateMessage;

  struct Entry {
    const char* luaName;
    std::string_view value;
  };
  // The nine, in the order in which they are exported.
  static constexpr std::array<Entry, 9> kAll = {{
      {"BootMessage", kBootMessage},
      {"NetMessage", kNetMessage},
      {"UpdateBegin", kUpdateBegin},
      {"UpdateProgress", kUpdateProgress},
      {"UpdateList", kUpdateList},
      {"ExtractRequest", kExtractRequest},
      {"UpdateSpeed", kUpdateSpeed},
      {"UpdateDone", kUpdateDone},
      {"UpdateMessage", kUpdateMessage},
  }};
};

}  // namespace shell
