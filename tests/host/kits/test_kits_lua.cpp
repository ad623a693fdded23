// The kits driven from Lua: tweens and skeleton animation state.
#include <gtest/gtest.h>

#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"
#include "host/engine/engine_lua.h"
#include "host/kits/kits_lua.h"
#include "host/kits/tween.h"
#include "host/luakit/lua_state.h"

namespace {

class KitsLua : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Logger::Instance().SetMainThread();
    engine::lua::RegisterAll(state.L());
    kits::lua::RegisterKits(state.L());
  }
  void TearDown() override {
    kits::DOTween::KillAll();
    engine::Engine::Reset();
  }
  luakit::LuaState state;
};

TEST_F(KitsLua, ShortcutWithEaseAndCompleteCallback) {
  state.DoString(R"(
    local go = engine.GameObject("button")
    t = go.transform
    done = 0
    tween = kits.ShortcutExtensions.DOLocalMoveX(t, 300, 1)
      :SetEase(kits.Ease.InOutExpo)
      :OnComplete(function() done = done + 1 end)
  )");
  engine::Engine::Step(0.25f);
  engine::Engine::Step(0.25f);
  auto half = state.DoString("return t.localPosition.x, done, tween:IsPlaying()");
  EXPECT_NEAR(half[0].asNumber(), 150.0, 1e-3);
  EXPECT_EQ(half[1].asNumber(), 0);
  EXPECT_TRUE(half[2].asBool());
  engine::Engine::Step(0.25f);
  engine::Engine::Step(0.25f);
  auto end = state.DoString("return t.localPosition.x, done, tween:IsActive()");
  EXPECT_FLOAT_EQ(static_cast<float>(end[0].asNumber()), 300.0f);
  EXPECT_EQ(end[1].asNumber(), 1);
  EXPECT_FALSE(end[2].asBool());

  // Bad arguments are Lua errors, not crashes.
  EXPECT_ANY_THROW(state.DoString("kits.ShortcutExtensions.DOLocalMoveX('x', 1, 1)"));
  auto n = state.DoString(R"(
    local v = 0
    kits.DOTween.To(function() return v end, function(x) v = x end, 8, 1):SetEase(kits.Ease.Linear)
    local s = kits.ShortcutExtensions.DOScale(t, 2, 1)
    return kits.DOTween.Kill(t)
  )");
  EXPECT_EQ(n[0].asNumber(), 1);
}

}  // namespace

#include "host/engine/core/game_object.h"
#include "host/kits/skeleton_animation.h"

namespace {

TEST_F(KitsLua, SkeletonStateFromLua) {
  auto data = std::make_shared<kits::SkeletonData>();
  data->AddAnimation("idle", 0.5f);
  data->AddAnimation("attack", 1.0f, {{0.4f, "hit"}});
  auto* go = engine::GameObject::Create("hero");
  auto* skeleton = go->AddComponent<kits::SkeletonAnimation>();
  skeleton->Initialize(data);
  auto set = state.DoString("return function(s) "
                            "  local e = s.AnimationState:SetAnimation(0, 'attack', false) "
                            "  s.AnimationState:AddAnimation(0, 'idle', true, 0) "
                            "  return e.Animation, e.Loop, kits.TrackEventKind.Complete end")[0]
                 .function();
  auto r = set.Call<std::string>(skeleton);
  EXPECT_EQ(r, "attack");
  engine::Engine::Step(0.6f);  // clamped to 1/3 s frames
  engine::Engine::Step(0.34f);
  engine::Engine::Step(0.34f);
  auto cur = state.DoString("return function(s) local e = s.AnimationState:GetCurrent(0) return e.Animation end")[0]
                 .function();
  EXPECT_EQ(cur.Call<std::string>(skeleton), "idle");
  EXPECT_ANY_THROW(set.Call<std::string>(nullptr));
  auto bad = state.DoString("return function(s) return pcall(function() s.AnimationState:SetAnimation(0, 'fly', false) end) end")[0]
                 .function();
  EXPECT_FALSE(bad.Call<bool>(skeleton));
}

}  // namespace

#include "host/engine/core/behaviour.h"

namespace {

class Spinner : public engine::MonoBehaviour {};

TEST_F(KitsLua, ShortcutsAsMethodsOfABoundComponent) {
  {
    luakit::Module m(state.L(), "test");
    kits::lua::AddComponentShortcuts(m.Class<Spinner, engine::MonoBehaviour>("Spinner"));
  }
  auto* go = engine::GameObject::Create("spinner");
  auto* spinner = go->AddComponent<Spinner>();
  auto fn = state.DoString(R"(
    return function(s)
      s:DOLocalMoveX(10, 1):SetEase(kits.Ease.Linear)
      s:DOScale(2, 1)
      return s:DOKill()
    end)")[0].function();
  engine::Engine::Step(0.25f);
  EXPECT_EQ(fn.Call<int>(spinner), 2);
  auto move = state.DoString("return function(s) s:DOLocalMoveX(10, 1):SetEase(kits.Ease.Linear) end")[0].function();
  move.Call<void>(spinner);
  engine::Engine::Step(0.25f);
  EXPECT_NEAR(go->transform()->localPosition().x, 2.5f, 1e-4f);
}

}  // namespace
