// The avatar service's JSON replies: an upload reply is accepted exactly when it is an object
// whose status is the integer 0; a fetch reply gives an image address exactly when it is such an
// object with a text kind and a text path, and that address is the path itself (an http(s)
// address, for the full kind) or the path under the service's address. Neither throws.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "src/framework/app_config.h"
#include "src/platform/avatar_bridge.h"

using namespace shell;
using nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& text) {
  std::fprintf(stderr, "avatar reply: %s for:\n%s\n", what.c_str(), text.c_str());
  std::abort();
}

bool StatusZero(const json& j) {
  if (!j.is_object()) return false;
  const auto status = j.find("status");
  return status != j.end() && status->is_number_integer() && *status == 0;
}

std::optional<std::string> ExpectedAddress(const json& j) {
  if (!StatusZero(j)) return std::nullopt;
  const auto kind = j.find("kind");
  const auto path = j.find("path");
  if (kind == j.end() || path == j.end() || !kind->is_string() || !path->is_string()) return std::nullopt;
  const std::string p = path->get<std::string>();
  if (kind->get<std::string>() == "url")
    return p.rfind("http://", 0) == 0 || p.rfind("https://", 0) == 0 ? std::optional<std::string>(p) : std::nullopt;
  return AppConfig::AvatarServiceUrl + "/" + p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  AppConfig::AvatarServiceUrl = "https://avatar.example";
  const json model = json::parse(text, nullptr, /*allow_exceptions=*/false);
  const bool valid = !model.is_discarded();
  if (AvatarBridge::UploadAccepted(text) != (valid && StatusZero(model))) Fail("the upload reply misread", text);
  if (AvatarBridge::ParseUploadReply(text) != (valid ? ExpectedAddress(model) : std::nullopt))
    Fail("the fetch reply misread", text);
  return 0;
}
