// The server configuration reply (LaunchManager::ParseConfig): text the JSON reader refuses
// throws the reader's error, and nothing else throws; any JSON gives an address exactly when it is an
// object whose status is the integer 0 and whose address is text: that address unchanged for
// the full kind, else under the content server's address.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "src/boot/launch_manager.h"
#include "src/framework/app_config.h"

using namespace shell;
using nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& text) {
  std::fprintf(stderr, "server config: %s for:\n%s\n", what.c_str(), text.c_str());
  std::abort();
}

std::optional<std::string> Expected(const json& j) {
  if (!j.is_object()) return std::nullopt;
  const auto status = j.find("status");
  const auto url = j.find("url");
  if (status == j.end() || !status->is_number_integer() || status->get<std::int64_t>() != 0) return std::nullopt;
  if (status->is_number_unsigned() && status->get<std::uint64_t>() != 0) return std::nullopt;
  if (url == j.end() || !url->is_string()) return std::nullopt;
  const auto type = j.find("type");
  if (type != j.end() && type->is_string() && type->get<std::string>() == "full") return url->get<std::string>();
  return AppConfig::ContentServerUrl + "/" + url->get<std::string>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  AppConfig::ContentServerUrl = "https://content.example";
  const json model = json::parse(text, nullptr, /*allow_exceptions=*/false);
  std::optional<std::string> got;
  try {
    got = LaunchManager::ParseConfig(text);
  } catch (const json::exception& e) {
    if (!model.is_discarded()) Fail(std::string("an error on JSON the reader takes: ") + e.what(), text);
    return 0;
  }
  if (model.is_discarded()) Fail("no error on text the reader refuses", text);
  if (got != Expected(model)) Fail("an address other than the reply's", text);
  return 0;
}
