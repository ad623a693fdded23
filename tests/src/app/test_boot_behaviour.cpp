/*
 * Checks how BootBehaviour turns its integer inspector fields into the static AppConfig values,
 * narrows the logger, and starts the hub. Waking the component applies the settings, and the first
 * engine frame after that runs the boot itself. AppConfig, the logger and the application state
 * are shared by all tests, so the fixture resets them around each one.
 */
#include "src/app/boot_behaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/system_info.h"
#include "src/framework/app_config.h"
#include "src/framework/component_hub.h"

namespace shell {
namespace {

class BootBehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Logger::Instance().Reset();
    AppConfig::ResetToDefaults();
  }
  void TearDown() override {
    engine::Logger::Instance().Reset();
    engine::Application::Reset();
    engine::Engine::Reset();
  }
  // Adds the behaviour to an inactive object, sets the inspector values, then wakes it.
  BootBehaviour* Wake(int mode, int debug, int development, std::string text = {}) {
    auto* go = engine::GameObject::Create("Boot");
    // Activation is what wakes the component, so the fields have to be filled in while the object
    // is still inactive.
    go->SetActive(false);
    auto* boot = go->AddComponent<BootBehaviour>();
    boot->modeSetting = mode;
    boot->debugSetting = debug;
    boot->developmentSetting = development;
    boot->entryText = std::move(text);
    go->SetActive(true);
    return boot;
  }
};

// Mode 1 turns both switches off, 2 turns both on, and 0 or an unlisted value such as 7 leaves
// only SwitchA on. For debug and development, 0 means on and 1 means off, and development also
// needs the editor: {2, 0, 0} outside the editor gives debug mode but no development mode.
TEST_F(BootBehaviourTest, InspectorSettingsMapIntoAppConfig) {
  struct Case {
    int mode, debug, development;
    bool editor;
    bool switchA, switchB, debugMode, developmentMode;
  } cases[] = {
      {1, 0, 0, false, false, false, true, false},
      {2, 1, 0, false, true, true, false, false},
      {0, 0, 0, true, true, false, true, true},
      {7, 0, 1, true, true, false, true, false},
      {2, 0, 0, false, true, true, true, false},  // never development mode on a device
  };
  for (const auto& c : cases) {
    AppConfig::ResetToDefaults();
    engine::Application::setIsEditor(c.editor);
    Wake(c.mode, c.debug, c.development);
    EXPECT_EQ(AppConfig::SwitchA, c.switchA) << c.mode;
    EXPECT_EQ(AppConfig::SwitchB, c.switchB) << c.mode;
    EXPECT_EQ(AppConfig::DebugMode, c.debugMode) << c.debug;
    EXPECT_EQ(AppConfig::DevelopmentMode, c.developmentMode) << c.development << " editor " << c.editor;
    EXPECT_FALSE(AppConfig::UpdateSuffixEnabled);
    EXPECT_EQ(AppConfig::DeviceId, engine::SystemInfo::deviceUniqueIdentifier());
    // Removes this case's Boot object and its logger limits before the next case wakes another
    // one.
    engine::Engine::Reset();
    engine::Logger::Instance().Reset();
  }
}

TEST_F(BootBehaviourTest, EntryTextKeptWhenEmptyAndLoggerRestricted) {
  AppConfig::EntryText = "before";
  // Debug value 1 switches debug mode off, and with it plain log messages are refused while errors
  // still pass.
  Wake(0, 1, 1, "");
  EXPECT_EQ(AppConfig::EntryText, "before");
  EXPECT_FALSE(engine::Logger::Instance().IsLogTypeAllowed(engine::LogType::Log));
  EXPECT_TRUE(engine::Logger::Instance().IsLogTypeAllowed(engine::LogType::Error));
  engine::Engine::Reset();
  Wake(0, 1, 1, "hello");
  EXPECT_EQ(AppConfig::EntryText, "hello");
}

TEST_F(BootBehaviourTest, StartBootsTheHubOnTheFirstFrame) {
  engine::GameObject::Create(names::kHostObject);
  Wake(0, 1, 1);
  // Waking already maps the boot message; the command is only handled once the first frame runs.
  EXPECT_TRUE(GameHub::Instance().IsCommandMapped(names::kBootMessage));
  engine::Engine::Step(1.0f / 60);
  // The boot ran: the boot message is unmapped again.
  EXPECT_FALSE(GameHub::Instance().IsCommandMapped(names::kBootMessage));
}

}  // namespace
}  // namespace shell
