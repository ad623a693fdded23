#pragma once
// The byte array type that the utilities and the network buffer exchange.

#include <cstdint>
#include <vector>

namespace shell {

using Bytes = std::vector<std::uint8_t>;

}  // namespace shell
