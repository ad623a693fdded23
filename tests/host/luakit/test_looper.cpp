// The looper's call order across frames and fixed steps, restarts, failures, and script
// coroutines waiting on engine yields.
#include <thread>

#include "host/engine/core/async_operation.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/luakit/lua_coroutine.h"
#include "host/luakit/lua_looper.h"
#include "tests/host/luakit/kit_test_util.h"

using namespace luakit;

namespace {

// Steps the engine by hand with chosen frame lengths and checks what the looper and script
// coroutines did in each frame. The script below replaces the three beat tables with callable
// recorders that append their name and numbers to the global `order`, which Order reads and
// empties. Looper tests therefore run it first, then hand the state to a looper on `host`, then
// step. The coroutine tests need no looper: they register the coroutine functions on a plain
// component and follow a log kept by the script.
const char kBeats[] = R"(
  order = {}
  local function beat(name)
    return setmetatable({}, { __call = function(self, a, b)
      local s = name
      if a then s = s .. ':' .. string.format('%.2f', a) end
      if b then s = s .. ',' .. string.format('%.2f', b) end
      order[#order + 1] = s
    end })
  end
  UpdateBeat, LateUpdateBeat, FixedUpdateBeat = beat('U'), beat('L'), beat('F')
)";

class LooperTest : public ::testing::Test {
 protected:
  // The engine is shared by the whole process, so it is reset before anything else is set up. The
  // fixed step of 0.02 is what the expected counts of F calls are worked out from.
  void SetUp() override {
    engine::Engine::Reset();
    engine::Logger::Instance().SetMainThread();
    engine::Time::setFixedDeltaTime(0.02f);
    host = engine::GameObject::Create("host");
  }
  void TearDown() override { engine::Engine::Reset(); }
  // Joins the calls recorded so far and puts an empty table in place of the old one, so each check
  // sees only what happened since the last. The recorders look `order` up as a global on every
  // call and so write to the new table.
  std::string Order(LuaState& s) {
    return s.DoString("local o = table.concat(order, ' ') order = {} return o")[0].asString();
  }
  engine::GameObject* host;
};

TEST_F(LooperTest, CallOrderWithinAFrameAndAcrossFixedSteps) {
  LuaState state;
  state.DoString(kBeats);
  auto* looper = host->AddComponent<LuaLooper>();
  looper->SetState(&state);
  engine::Engine::Step(0.05f);  // two whole fixed steps, then update and late update
  EXPECT_TRUE(looper->ready());
  // F carries the fixed step, U the scaled and then the unscaled frame time, and L nothing. 0.05
  // holds two steps of 0.02 and leaves 0.01 for the next frame.
  EXPECT_EQ(Order(state), "F:0.02 F:0.02 U:0.05,0.05 L");
  engine::Engine::Step(0.01f);  // accumulator 0.02: one more fixed step
  EXPECT_EQ(Order(state), "F:0.02 U:0.01,0.01 L");
  // Only the frame time is scaled. Fixed steps still report 0.02, but fewer fit: 0.04 at half
  // speed is 0.02, just one step.
  engine::Time::setTimeScale(0.5f);
  engine::Engine::Step(0.04f);  // scaled dt 0.02, unscaled 0.04
  EXPECT_EQ(Order(state), "F:0.02 U:0.02,0.04 L");
}

TEST_F(LooperTest, RestartUsesTheNewStatesTables) {
  // Held by pointer so the test can destroy the state in the middle, while the looper lives on.
  auto first = std::make_unique<LuaState>();
  first->DoString(kBeats);
  auto* looper = host->AddComponent<LuaLooper>();
  looper->SetState(first.get());
  engine::Engine::Step(0.02f);
  EXPECT_EQ(Order(*first), "F:0.02 U:0.02,0.02 L");

  first.reset();                // the state goes away before the looper is told
  // The looper must notice by itself that its state is gone; a stale pointer here would be used in
  // the next frame.
  EXPECT_EQ(looper->state(), nullptr);
  engine::Engine::Step(0.02f);  // no state: nothing is called, nothing fails

  LuaState second;
  second.DoString(kBeats);
  // The local `u` keeps the recorder from kBeats, so the wrapper records through it and then adds
  // 'new'. That proves the call went through the second state's own table.
  second.DoString("local u = UpdateBeat UpdateBeat = setmetatable({}, { __call = function(s, a, b) u(a, b) order[#order + 1] = 'new' end })");
  looper->SetState(&second);
  engine::Engine::Step(0.02f);
  EXPECT_EQ(Order(second), "F:0.02 U:0.02,0.02 new L");
}

TEST_F(LooperTest, MissingTableOrSecondLooperStopsIt) {
  kittest::LogCapture log;
  LuaState state;
  state.DoString(kBeats);
  state.DoString("LateUpdateBeat = nil");
  // A Ref compares equal to null once its object is destroyed, which a raw pointer could not show.
  engine::Ref<LuaLooper> looper = host->AddComponent<LuaLooper>();
  looper->SetState(&state);
  engine::Engine::Step(0.02f);
  EXPECT_TRUE(log.Contains("LateUpdateBeat"));
  EXPECT_EQ(looper, nullptr);  // destroyed itself
  // The update and fixed tables exist, yet neither was called: one missing table keeps the looper
  // from starting at all.
  EXPECT_EQ(Order(state), "");

  // Running the script again restores LateUpdateBeat and gives a fresh `order`.
  state.DoString(kBeats);
  engine::Ref<LuaLooper> a = host->AddComponent<LuaLooper>();
  a->SetState(&state);
  // The first looper gets a frame of its own, so it is already running when the second one appears
  // and is the one that stays.
  engine::Engine::Step(0.02f);
  engine::Ref<LuaLooper> b = engine::GameObject::Create("other")->AddComponent<LuaLooper>();
  b->SetState(&state);
  engine::Engine::Step(0.02f);
  EXPECT_TRUE(log.Contains("second looper"));
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(LuaLooper::Instance(), a.get());
}

TEST_F(LooperTest, LuaErrorFailsThatFrameOnly) {
  kittest::LogCapture log;
  LuaState state;
  state.DoString(kBeats);
  state.DoString("local u = UpdateBeat UpdateBeat = setmetatable({}, { __call = function() error('update broke') end })");
  host->AddComponent<LuaLooper>()->SetState(&state);
  engine::Engine::Step(0.02f);
  EXPECT_TRUE(log.Contains("update broke"));
  // The failing table records nothing, so U is absent, but the late update of the same frame still
  // runs.
  EXPECT_EQ(Order(state), "F:0.02 L");
}

TEST_F(LooperTest, RefsDroppedOnAnotherThreadReleasedAfterNextUpdate) {
  LuaState state;
  state.DoString(kBeats);
  host->AddComponent<LuaLooper>()->SetState(&state);
  engine::Engine::Step(0.02f);
  // `Weak` holds the table by a weak value, so after this line the C++ reference alone keeps it
  // alive.
  LuaTableRef t = state.DoString("local t = {} Weak = setmetatable({ t }, { __mode = 'v' }) return t")[0].table();
  // Joining makes sure the reference was dropped before the checks go on. The lambda is mutable
  // because Dispose changes its captured copy.
  std::thread([r = std::move(t)]() mutable { r.Dispose(); }).join();
  state.Collect();
  EXPECT_TRUE(state.DoString("return Weak[1] ~= nil")[0].asBool());  // not before the frame
  EXPECT_EQ(state.PendingRefCount(), 1u);
  engine::Engine::Step(0.02f);
  EXPECT_EQ(state.PendingRefCount(), 0u);
  state.Collect();
  EXPECT_FALSE(state.DoString("return Weak[1] ~= nil")[0].asBool());
}

class Runner : public engine::MonoBehaviour {};

TEST_F(LooperTest, CoroutinesWaitOnEngineYields) {
  kittest::LogCapture log;
  LuaState state;
  auto* runner = host->AddComponent<Runner>();
  RegisterCoroutines(state, runner);
  Module(state.L(), "t").Class<engine::AsyncOperation>("AsyncOperation");
  engine::AsyncOperation op;
  // The pushed operation is taken off the stack by lua_setglobal, which makes it the script's
  // `op`. Its class is registered first so the script has a type for it.
  Stack<engine::AsyncOperation*>::Push(state.L(), &op);
  lua_setglobal(state.L(), "op");
  state.DoString(R"(
    log = {}
    local function note(s) log[#log + 1] = s end
    flag = false
    coroutine.start(function(x)
      note('start' .. x)
      coroutine.step()        note('step1')
      coroutine.step(2)       note('step3')
      coroutine.wait(0.25)    note('waited')
      coroutine.endOfFrame()  note('eof')
      coroutine.waitUntil(function() return flag end) note('flag')
      coroutine.waitFor(op)   note('op')
    end, 'A')
    stopped = coroutine.start(function() coroutine.wait(0.1) note('never') end)
    coroutine.stop(stopped)
    coroutine.start(function() coroutine.step() error('inside coroutine') end)
  )");
  auto logText = [&] { return state.DoString("return table.concat(log, ' ')")[0].asString(); };
  // coroutine.start runs the body at once up to its first wait, so the first note is there before
  // any frame.
  EXPECT_EQ(logText(), "startA");
  engine::Engine::Step(0.1f);
  EXPECT_EQ(logText(), "startA step1");
  EXPECT_TRUE(log.Contains("inside coroutine"));
  engine::Engine::Step(0.1f);
  engine::Engine::Step(0.1f);
  // step(2) began in the first frame and needs two more.
  EXPECT_EQ(logText(), "startA step1 step3");
  engine::Engine::Step(0.1f);
  engine::Engine::Step(0.1f);
  // The wait of 0.25 began in the third frame; two further frames add up to only 0.2.
  EXPECT_EQ(logText(), "startA step1 step3");
  engine::Engine::Step(0.1f);  // 0.3 s since the wait began
  // The end-of-frame wait starts and finishes within the same frame, so both notes appear
  // together.
  EXPECT_EQ(logText(), "startA step1 step3 waited eof");
  engine::Engine::Step(0.1f);
  EXPECT_EQ(logText(), "startA step1 step3 waited eof");
  state.DoString("flag = true");
  engine::Engine::Step(0.1f);
  EXPECT_EQ(logText(), "startA step1 step3 waited eof flag");
  // One frame passes with the operation still pending; the coroutine goes on only in the frame
  // after Complete.
  engine::Engine::Step(0.1f);
  op.Complete();
  engine::Engine::Step(0.1f);
  EXPECT_EQ(logText(), "startA step1 step3 waited eof flag op");
  EXPECT_NE(kittest::ErrorOf(state, "coroutine.wait(1)").find("inside a coroutine"), std::string::npos);
}

// Functions called from C++ run outside any coroutine: coroutine.running() is nil there and
// the coroutine waits refuse with their own message; a coroutine started there is one.
TEST_F(LooperTest, CalledFunctionsRunOutsideAnyCoroutine) {
  LuaState state;
  auto* runner = host->AddComponent<Runner>();
  RegisterCoroutines(state, runner);
  state.DoString(R"(
    function Where() return coroutine.running() == nil end
    function WaitOutside() coroutine.wait(1) end
    function StartOne()
      local inside
      coroutine.start(function() inside = coroutine.running() ~= nil end)
      return inside
    end
  )");
  EXPECT_TRUE(state.GetFunction("Where").Call<bool>());
  // `inside` is returned right after coroutine.start, so it is true only because the body has
  // already run by then.
  EXPECT_TRUE(state.GetFunction("StartOne").Call<bool>());
  try {
    state.GetFunction("WaitOutside").Call();
    ADD_FAILURE() << "coroutine.wait outside a coroutine";
  } catch (const LuaError& e) {
    EXPECT_NE(std::string(e.what()).find("must be called inside a coroutine started with coroutine.start"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
