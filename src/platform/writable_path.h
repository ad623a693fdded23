#pragma once
// File names handed over by the scripts or by a server reply, resolved under the writable data
// root. A name that is empty, absolute or climbs out of the root ("..") is refused.

#include <optional>
#include <string>

namespace shell {

// The full path of `name` under AppUtil::WritableRoot(), or nullopt when it would leave it.
std::optional<std::string> ResolveUnderWritableRoot(const std::string& name);
// Whether a full path lies inside the writable root.
bool IsInsideWritableRoot(const std::string& path);

}  // namespace shell
