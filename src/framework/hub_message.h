#pragma once
// Hub messages: a name, an optional body and an optional type text, carried between the shell's
// services through the command dispatcher.

#include <any>
#include <memory>
#include <optional>
#include <string>

namespace shell {

class IHubMessage {
 public:
  virtual ~IHubMessage() = default;
  virtual const std::string& Name() const = 0;
  virtual const std::any& Body() const = 0;
  virtual void SetBody(std::any body) = 0;
  virtual const std::optional<std::string>& Type() const = 0;
  virtual void SetType(std::optional<std::string> type) = 0;
  virtual std::string ToString() const = 0;
};

class HubMessage : public IHubMessage {
 public:
  explicit HubMessage(std::string name);
  HubMessage(std::string name, std::any body);
  HubMessage(std::string name, std::any body, std::optional<std::string> type);

  const std::string& Name() const override { return name_; }
  const std::any& Body() const override { return body_; }
  void SetBody(std::any body) override { body_ = std::move(body); }
  const std::optional<std::string>& Type() const override { return type_; }
  void SetType(std::optional<std::string> type) override { type_ = std::move(type); }
  // Prefix, name, separator, the body's text (or the placeholder), separator, the type (or the
  // placeholder).
  std::string ToString() const override;

 private:
  std::string name_;
  std::optional<std::string> type_;
  std::any body_;
};

// The text of a body held in a std::any: texts and numbers as themselves, anything else by a
// body-to-text function registered for its type, else the placeholder.
std::string BodyToString(const std::any& body);

}  // namespace shell
