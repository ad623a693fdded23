/*
 * Builds hub messages and renders them as one line of text. HubMessage holds the name, body and
 * type, and its ToString hands the type-erased body to BodyToString, which can also be called on
 * its own.
 */
#include "src/framework/hub_message.h"

#include <cstdint>
#include <sstream>

#include "src/framework/names.h"

namespace shell {

HubMessage::HubMessage(std::string name) : name_(std::move(name)) {}
HubMessage::HubMessage(std::string name, std::any body) : name_(std::move(name)), body_(std::move(body)) {}
HubMessage::HubMessage(std::string name, std::any body, std::optional<std::string> type)
    : name_(std::move(name)), type_(std::move(type)), body_(std::move(body)) {}

std::string BodyToString(const std::any& body) {
  if (!body.has_value()) return names::kHubMessagePlaceholder;
  // any_cast on a pointer matches the exact stored type and gives null otherwise, so a body of a
  // type not listed here, such as unsigned, prints as its implementation-defined type name.
  if (auto* s = std::any_cast<std::string>(&body)) return *s;
  // A null C string becomes empty text, not the placeholder.
  if (auto* c = std::any_cast<const char*>(&body)) return *c ? *c : "";
  std::ostringstream out;
  if (auto* v = std::any_cast<int>(&body)) out << *v;
  else if (auto* v = std::any_cast<std::int64_t>(&body)) out << *v;
  else if (auto* v = std::any_cast<float>(&body)) out << *v;
  else if (auto* v = std::any_cast<double>(&body)) out << *v;
  else if (auto* v = std::any_cast<bool>(&body)) out << (*v ? "True" : "False");
  else out << body.type().name();
  return out.str();
}

std::string HubMessage::ToString() const {
  std::string text = names::kHubMessagePrefix;
  text += name_;
  text += names::kHubMessageSeparator;
  text += BodyToString(body_);
  text += names::kHubMessageSeparator;
  text += type_ ? *type_ : std::string(names::kHubMessagePlaceholder);
  return text;
}

}  // namespace shell
