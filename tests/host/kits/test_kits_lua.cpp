// The kits driven from Lua: tweens and skeleton animation state.
#include <gtest/gtest.h>

#include <string>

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
    // Tweens hold Lua functions as callbacks, so they are dropped here, while the Lua state, a
    // member of the fixture, still exists.
    kits::DOTween::KillAll();
    engine::Engine::Reset();
  }
  luakit::LuaState state;
};

TEST_F(KitsLua, ShortcutWithEaseAndCompleteCallback) {
  // t, done and tween are globals on purpose: each DoString is a chunk of its own, and the later
  // ones read them.
  state.DoString(R"(
    local go = engine.GameObject("button")
    t = go.transform
    done = 0
    tween = kits.ShortcutExtensions.DOLocalMoveX(t, 300, 1)
      :SetEase(kits.Ease.InOutExpo)
      :OnComplete(function() done = done + 1 end)
  )");
  // Quarter-second steps stay below the engine's limit of 1/3 s per frame. Two of them reach half
  // the duration, where InOutExpo gives 0.5, so x is 300 · 0.5 = 150.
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
  // Only the scale tween counts. The To tween has no target to match t, and the move on t has
  // already finished.
  EXPECT_EQ(n[0].asNumber(), 1);
}

// An OnComplete that completes or kills tweens (its own among them) runs once: a finishing
// tween is no longer active.
TEST_F(KitsLua, OnCompleteThatCompletesOrKillsTweensRunsOnce) {
  for (const char* finish : {"kits.DOTween.KillAll(true)", "tween:Complete()", "tween:Kill(true)", "tween:Kill()",
                             "kits.DOTween.Kill(t, true)"}) {
    // Each snippet is pasted into the OnComplete body. The global tween is assigned before
    // tween:Complete() runs, so the snippet acts on the very tween that is finishing.
    state.DoString(std::string(R"(
      t = engine.GameObject("mover").transform
      done, killed = 0, 0
      tween = kits.ShortcutExtensions.DOLocalMoveX(t, 300, 1)
        :OnComplete(function() done = done + 1; )") + finish + R"( end)
        :OnKill(function() killed = killed + 1 end)
      tween:Complete()
    )");
    auto out = state.DoString("return done, killed, tween:IsActive()");
    EXPECT_EQ(out[0].asNumber(), 1) << finish;
    // Completing a tween also kills it, so OnKill is due once, and a kill asked for inside
    // OnComplete must not add a second call.
    EXPECT_EQ(out[1].asNumber(), 1) << finish;
    EXPECT_FALSE(out[2].asBool()) << finish;
  }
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
  // The chunk returns a function so that C++ can pass the component as an argument.
  // Call<std::string> keeps the first of the three results, the animation name; the others only
  // have to evaluate without an error.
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
  // Each of the three steps is cut to 1/3 s, which adds up to the 1 s length of "attack", so the
  // queued "idle" has just taken over.
  auto cur = state.DoString("return function(s) local e = s.AnimationState:GetCurrent(0) return e.Animation end")[0]
                 .function();
  EXPECT_EQ(cur.Call<std::string>(skeleton), "idle");
  EXPECT_ANY_THROW(set.Call<std::string>(nullptr));
  auto bad = state.DoString("return function(s) return pcall(function() s.AnimationState:SetAnimation(0, 'fly', false) end) end")[0]
                 .function();
  // pcall turns the unknown animation name into a false first result, and Call<bool> reads only
  // that one.
  EXPECT_FALSE(bad.Call<bool>(skeleton));
}

}  // namespace

#include "host/engine/core/behaviour.h"

namespace {

// An empty component that the kits know nothing about, to show that the shortcuts can be added to
// any bound MonoBehaviour class.
class Spinner : public engine::MonoBehaviour {};

TEST_F(KitsLua, ShortcutsAsMethodsOfABoundComponent) {
  {
    // The module object lives only in this block; the class it registers stays in the Lua state
    // for the code below.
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
  // DOKill on the component finds both the move and the scale, although these change its
  // transform.
  EXPECT_EQ(fn.Call<int>(spinner), 2);
  auto move = state.DoString("return function(s) s:DOLocalMoveX(10, 1):SetEase(kits.Ease.Linear) end")[0].function();
  move.Call<void>(spinner);
  engine::Engine::Step(0.25f);
  // The first pair of tweens was killed before any frame ran, so this move starts from 0 and after
  // a quarter of its second stands at 10 · 0.25 = 2.5.
  EXPECT_NEAR(go->transform()->localPosition().x, 2.5f, 1e-4f);
}

}  // namespace

#include "host/engine/ui/canvas.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_lua.h"
#include "host/engine/ui/unity_event_lua.h"

namespace {

// A component with a two-argument event of its own type (a link's text and id).
struct LinkEvent : engine::UnityEvent<const std::string&, int> {};
class LinkSource : public engine::MonoBehaviour {
 public:
  // Exposed to Lua as a property, so src.onLink in a script and source->onLink in C++ are the same
  // event with the same listeners.
  LinkEvent onLink;
};

class KitsUiLua : public KitsLua {
 protected:
  // Replaces the base SetUp without calling it, so its steps are repeated here with the UI
  // bindings added; a change to the base version has to be made here too. TearDown is inherited.
  void SetUp() override {
    engine::Engine::Reset();
    engine::Logger::Instance().SetMainThread();
    engine::lua::RegisterAll(state.L());
    engine::lua::RegisterUi(state.L());
    kits::lua::RegisterKits(state.L());
    luakit::Module m(state.L(), "test");
    engine::lua::BindUnityEvent<LinkEvent>(m, "LinkEvent");
    m.Class<LinkSource, engine::MonoBehaviour>("LinkSource").Property<&LinkSource::onLink>("onLink");
  }
};

TEST_F(KitsUiLua, TwoArgumentEventListenerStartsATweenMethod) {
  auto* go = engine::GameObject::Create("chat", {"RectTransform"});
  auto* label = go->AddComponent<engine::Text>();
  auto* source = go->AddComponent<LinkSource>();
  // calls, first and second are globals because later chunks use them: first holds the id that
  // RemoveListener takes, and calls is replaced with a fresh table further down. typeIt is local,
  // yet the event keeps it alive after the function returns.
  auto setup = state.DoString(R"(
    return function(src, label)
      calls = {}
      local function typeIt(text, id)
        calls[#calls + 1] = text .. "#" .. id
        label:DOText(text, 1):SetEase(kits.Ease.Linear)
      end
      first = src.onLink:AddListener(typeIt)
      second = src.onLink:AddListener(function(text, id) calls[#calls + 1] = "second " .. id end)
      src.onLink:Invoke("hello", 7)
      return src.onLink:GetListenerCount()
    end)")[0].function();
  EXPECT_EQ(setup.Call<int>(source, label), 2);
  auto calls = [&] { return state.DoString("return table.concat(calls, ',')")[0].asString(); };
  EXPECT_EQ(calls(), "hello#7,second 7");
  // Raised from C++: the listeners get both arguments, and the tween started from Lua runs.
  source->onLink.Invoke("world", 3);
  EXPECT_EQ(calls(), "hello#7,second 7,world#3,second 3");
  engine::Engine::Step(0.2f);
  engine::Engine::Step(0.2f);
  // Two typing tweens now run on the label, "hello" and "world". After 0.4 s each has typed 2 of 5
  // characters, and the later one writes last, so "wo" is what remains.
  EXPECT_EQ(label->text(), "wo");
  auto paused = state.DoString("return function(label) return label:DOPause() end")[0].function();
  EXPECT_EQ(paused.Call<int>(label), 2);  // both typing tweens: the component methods act on its own tweens
  engine::Engine::Step(0.2f);
  EXPECT_EQ(label->text(), "wo");

  // Removing by id, by function, and all of them.
  auto removeFirst = state.DoString("return function(src) return src.onLink:RemoveListener(first) end")[0].function();
  EXPECT_TRUE(removeFirst.Call<bool>(source));
  // The id is used up by the first removal, so a second try reports false instead of failing.
  EXPECT_FALSE(removeFirst.Call<bool>(source));
  auto byFunction = state.DoString(R"(
    return function(src)
      local f = function() end
      src.onLink:AddListener(f)
      return src.onLink:RemoveListener(f), src.onLink:RemoveListener(f)
    end)")[0].function();
  // A listener can also be removed by passing the same function value. The second result is false
  // because f was registered once.
  EXPECT_EQ((byFunction.Call<std::tuple<bool, bool>>(source)), std::make_tuple(true, false));
  EXPECT_EQ(source->onLink.GetListenerCount(), 1);
  state.DoString("calls = {}");
  source->onLink.Invoke("x", 1);
  // The surviving listener looks up the global calls when it runs, so it writes to the new table.
  // typeIt is gone and leaves no entry.
  EXPECT_EQ(calls(), "second 1");
  state.DoString("function readd(src) src.onLink:AddListener(function() calls[#calls + 1] = 'third' end) end");
  // A third listener is added in the same call, so the count of 0 shows that old and new ones both
  // went.
  state.DoString("return function(src) readd(src); src.onLink:RemoveAllListeners() end")[0].function().Call<void>(source);
  EXPECT_EQ(source->onLink.GetListenerCount(), 0);

  // Bad arguments are Lua errors.
  auto bad = state.DoString(R"(
    return function(src)
      local ok1 = pcall(function() src.onLink:AddListener(5) end)
      local ok2 = pcall(function() src.onLink:Invoke("only text") end)
      local ok3 = pcall(function() src.onLink:Invoke("x", "not a number") end)
      return ok1 or ok2 or ok3
    end)")[0].function();
  // The result is false only if all three calls failed: a listener that is no function, a missing
  // id, and a text where a number is due.
  EXPECT_FALSE(bad.Call<bool>(source));
}

TEST_F(KitsUiLua, ShortcutMethodsOfRectTransformsGraphicsCanvasGroupsAndComponents) {
  auto* go = engine::GameObject::Create("panel", {"RectTransform"});
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  auto* group = go->AddComponent<engine::CanvasGroup>();
  auto* label = go->AddComponent<engine::Text>();
  // Six tweens on three targets: three on rt, one on group and two on label. The counts returned
  // by the control calls below depend on this split.
  auto run = state.DoString(R"(
    return function(rt, group, label)
      rt:DOAnchorPos(engine.Vector2(40, 0), 1):SetEase(kits.Ease.Linear)
      rt:DOSizeDelta(engine.Vector2(10, 10), 1, true)
      group:DOFade(0, 1):SetEase(kits.Ease.Linear)
      label:DOFade(0.5, 1)
      label:DOColor(engine.Color(0, 0, 1, 1), 1)
      rt:DOLocalMoveY(5, 1)
    end)")[0].function();
  run.Call<void>(rt, group, label);
  engine::Engine::Step(0.25f);
  // A quarter of the way: 40 · 0.25 = 10 for the position and 1 - 0.25 = 0.75 for the alpha.
  EXPECT_NEAR(rt->anchoredPosition().x, 10.0f, 1e-3f);
  EXPECT_NEAR(group->alpha(), 0.75f, 1e-4f);
  auto control = state.DoString(R"(
    return function(rt, group, label)
      return rt:DOPause(), rt:DOPause(), group:DOKill(), label:DOKill(true), rt:DOPlay(), rt:DORestart(false)
    end)")[0].function();
  auto r = control.Call<std::tuple<int, int, int, int, int, int>>(rt, group, label);
  // Lua evaluates the calls from left to right, and each returns how many tweens it changed. The
  // second DOPause finds nothing still running and returns 0, while DOPlay finds all three paused.
  EXPECT_EQ(r, std::make_tuple(3, 0, 1, 2, 3, 3));
  EXPECT_NEAR(rt->anchoredPosition().x, 0.0f, 1e-3f);  // restarted
  EXPECT_TRUE(label->color() == engine::Color(0, 0, 1, 1));  // both completed: the fade, then the colour
  EXPECT_NEAR(group->alpha(), 0.75f, 1e-4f);            // killed where it was
  engine::Engine::Step(0.25f);
  // Restarted without delay from 0, so another quarter second gives 10 again, not 20.
  EXPECT_NEAR(rt->anchoredPosition().x, 10.0f, 1e-3f);
}

}  // namespace
