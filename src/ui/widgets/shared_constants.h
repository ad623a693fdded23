#pragma once
// SharedConstants: the hub's message names, as the scripts read them. Each is the very constant
// under which the hub, the network service, the update view, the download worker and the launch
// manager send or receive that message.

#include <array>
#include <string_view>

#include "src/boot/download_worker.h"
#include "src/boot/names.h"
#include "src/boot/update_message_view.h"
#include "src/framework/names.h"

namespace shell {

struct SharedConstants {
  static constexpr std::string_view kBootMessage = names::kBootMessage;
  static constexpr std::string_view kNetMessage = names::kNetMessage;
  static constexpr std::string_view kUpdateBegin = boot::kUpdateBeginMessage;
  static constexpr std::string_view kUpdateProgress = boot::kUpdateProgressMessage;
  static constexpr std::string_view kUpdateList = boot::kUpdateListMessage;
  static constexpr std::string_view kExtractRequest = boot::kDownloadTaskKey;
  static constexpr std::string_view kUpdateSpeed = boot::kUpdateSpeedMessage;
  static constexpr std::string_view kUpdateDone = boot::kUpdateDoneMessage;
  static constexpr std::string_view kUpdateMessage = boot::kUpdateMessage;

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
