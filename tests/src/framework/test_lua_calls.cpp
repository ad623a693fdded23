/*
 * Follows AppUtil's Lua helpers through the component hub to whatever script host is registered
 * under names::kScriptHostKey. One test walks through the host's life in order: none attached,
 * attached, attached without a state, and destroyed. The fake host logs what reaches it, so the
 * test can tell a forwarded call from one that was answered on the way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "src/framework/app_util.h"
#include "src/framework/component_hub.h"
#include "src/framework/framework_behaviour.h"
#include "src/framework/script_service.h"

namespace shell {
namespace {

struct FakeScriptHost : ManagerBehaviour, IScriptService {
  std::vector<std::string> calls;
  std::optional<std::vector<luakit::LuaValue>> CallGlobalFunction(const std::string& name,
                                                                  const std::vector<luakit::LuaValue>& args) override {
    // An entry is the full name and the argument count: module "m", function "f" and two arguments
    // give "m.f/2".
    calls.push_back(name + "/" + std::to_string(args.size()));
    if (name == "missing.fn") return std::nullopt;
    return std::vector<luakit::LuaValue>{luakit::LuaValue(7)};
  }
  luakit::LuaFunctionRef GetTableFunction(const std::string&, const std::string&) override { return {}; }
  void CollectGarbage() override { calls.push_back("collect"); }
  std::size_t LuaObjectCount() const override { return 3; }
  bool HasState() const override { return hasState; }
  bool hasState = true;
};

TEST(LuaCallsTest, NothingWithoutAScriptHostAndForwardedWithOne) {
  engine::Engine::Reset();
  int logs = 0;
  // The callback holds a reference to the local `logs`, so it has to be removed before the test
  // ends.
  int id = engine::Logger::Instance().AddThreadedCallback([&](std::string_view, std::string_view, engine::LogType) { ++logs; });
  EXPECT_FALSE(AppUtil::CallLuaFunction("m", "f", {1, 2}).has_value());
  EXPECT_FALSE(AppUtil::GetTableFunction("t", "k").valid());
  EXPECT_EQ(AppUtil::GetLuaObjectCount(), 0);
  AppUtil::CollectAllGarbage();
  EXPECT_EQ(logs, 0);  // silent
  engine::Logger::Instance().RemoveThreadedCallback(id);

  engine::GameObject::Create(names::kHostObject);
  GameHub::Instance().AttachComponent<FakeScriptHost>(names::kScriptHostKey);
  auto* host = ComponentHub::FindComponent<FakeScriptHost>(names::kScriptHostKey);
  ASSERT_NE(host, nullptr);
  auto results = AppUtil::CallLuaFunction("m", "f", {1, 2});
  ASSERT_TRUE(results.has_value());
  EXPECT_EQ(results->size(), 1u);
  EXPECT_FALSE(AppUtil::CallLuaFunction("missing", "fn").has_value());
  AppUtil::CollectAllGarbage();
  EXPECT_EQ(AppUtil::GetLuaObjectCount(), 3);
  // The object count leaves no entry, so three are expected, with "missing.fn/0" for the call made
  // without arguments.
  EXPECT_EQ(host->calls, (std::vector<std::string>{"m.f/2", "missing.fn/0", "collect"}));

  // A host without a state answers nothing, silently.
  host->hasState = false;
  EXPECT_FALSE(AppUtil::CallLuaFunction("m", "f").has_value());
  host->hasState = true;
  // A destroyed script host counts as missing again.
  engine::Object::DestroyImmediate(host);
  EXPECT_FALSE(AppUtil::CallLuaFunction("m", "f").has_value());
  // The key is still registered after the component is destroyed, so it is removed here before
  // other tests use the hub.
  ComponentHub::UnregisterComponent(names::kScriptHostKey);
  engine::Engine::Reset();
}

}  // namespace
}  // namespace shell
