#pragma once
// Shared helpers of the kit tests: a fresh state per test and a log capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine/core/log.h"
#include "host/luakit/luakit.h"

namespace kittest {

struct LogCapture {
  std::vector<std::pair<engine::LogType, std::string>> lines;
  int id;
  LogCapture() {
    id = engine::Logger::Instance().AddMainThreadCallback(
        [this](std::string_view m, std::string_view, engine::LogType t) { lines.emplace_back(t, std::string(m)); });
  }
  ~LogCapture() { engine::Logger::Instance().RemoveMainThreadCallback(id); }
  bool Contains(const std::string& s) const {
    for (auto& [t, m] : lines)
      if (m.find(s) != std::string::npos) return true;
    return false;
  }
};

// Runs code and returns the message of the Lua error it raises ("" when none).
inline std::string ErrorOf(luakit::LuaState& s, const std::string& code) {
  try {
    s.DoString(code);
  } catch (const luakit::LuaError& e) {
    return e.what();
  }
  return "";
}

}  // namespace kittest
