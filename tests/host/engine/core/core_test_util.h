/*
 * SetUp resets the engine and the logger, then registers a callback that copies each message into
 * a list which Logs and Count filter by type. A derived fixture must call this SetUp before its
 * own and this TearDown after its own.
 */
#pragma once
// Shared fixture of the engine core tests: a clean world and a record of log messages.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"

namespace engine::testing {

struct LoggedMessage {
  LogType type;
  std::string message;
  std::string stack;
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Logger::Instance().Reset();
    Logger::Instance().SetMainThread();
    callback_ = Logger::Instance().AddThreadedCallback([this](std::string_view m, std::string_view s, LogType t) {
      // Callbacks may come from other threads, so the list is used only under this lock.
      std::lock_guard<std::mutex> lock(mutex_);
      logs_.push_back({t, std::string(m), std::string(s)});
    });
  }
  void TearDown() override {
    Engine::Reset();
    // The callback captures this, so it must be removed before the fixture is destroyed.
    Logger::Instance().RemoveThreadedCallback(callback_);
    Logger::Instance().Reset();
  }

  std::vector<LoggedMessage> Logs(LogType type) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<LoggedMessage> out;
    for (auto& l : logs_)
      if (l.type == type) out.push_back(l);
    return out;
  }
  size_t Count(LogType type) { return Logs(type).size(); }
  void ClearLogs() {
    std::lock_guard<std::mutex> lock(mutex_);
    logs_.clear();
  }

  // Runs n frames of dt seconds.
  static void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) Engine::Step(dt);
  }

 private:
  std::mutex mutex_;
  std::vector<LoggedMessage> logs_;
  int callback_ = 0;
};

}  // namespace engine::testing
