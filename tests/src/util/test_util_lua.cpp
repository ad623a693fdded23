// The utilities' Lua exports on a real script host: Base64 and the crypto helpers with bytes as
// Lua strings (checked against the C++ results), timer entries with Lua targets on the simulated
// clock, the sound player's switches and clips, the geometry helpers, and the errors a script
// gets for wrong arguments.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "host/engine/assets/player_prefs.h"
#include "host/engine/assets/resources.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/engine_lua.h"
#include "host/engine/media/audio_source.h"
#include "src/framework/component_hub.h"
#include "src/framework/framework_lua.h"
#include "src/framework/names.h"
#include "src/scripting/lua_bindings.h"
#include "src/scripting/names.h"
#include "src/scripting/script_host.h"
#include "src/scripting/scripting_lua.h"
#include "src/util/crypto_helper.h"
#include "src/util/names.h"
#include "src/util/sound_player.h"
#include "src/util/timer_scheduler.h"
#include "src/util/util_lua.h"
#include "tests/host/luakit/reference_example.h"
#include "tests/src/scripting/script_fixture.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV file of `samples` silent frames at 8 kHz.
void WriteWav(const fs::path& file, int samples) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The size field leaves out its own 4 bytes and the 4 before it: 36 bytes of remaining headers
  // plus two bytes per sample.
  u32(36 + static_cast<std::uint32_t>(samples) * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(16000);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(static_cast<std::uint32_t>(samples) * 2);
  for (int i = 0; i < samples; ++i) u16(0);
}

// A view that owns nothing: the string must outlive it. A temporary argument is fine within one
// full expression, as the string lives until that expression ends.
std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
// Built from the byte range, so zero bytes are kept and do not end the string.
std::string AsString(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

class UtilLuaTest : public testing::ScriptFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the steps below use its host object and its base folder.
    ScriptFixture::SetUp();
    engine::Application::setDataPath(base);
    engine::Resources::Reset();
    engine::PlayerPrefs::DeleteAll();
    // The list of bindings is shared by the process. It is emptied and filled before the script
    // host is attached, so it is complete by the time a Lua state exists.
    LuaBindings::Clear();
    LuaBindings::Add("engine", [](lua_State* L) { engine::lua::RegisterAll(L); });
    LuaBindings::Add("framework", [](lua_State* L) { BindFrameworkLua(L, scripting::kShellModule); });
    LuaBindings::Add("scripting", [](lua_State* L) { BindScriptingLua(L, scripting::kShellModule); });
    LuaBindings::Add("util", [](lua_State* L) { BindUtilLua(L, scripting::kShellModule); });
    // The player plays its music through this source, and the sound test reads the source back
    // from the host object.
    host->AddComponent<engine::AudioSource>();
    GameHub::Instance().AttachComponent<ScriptHost>(names::kScriptHostKey);
    GameHub::Instance().AttachComponent<SoundPlayer>(names::kSoundPlayerKey);
    GameHub::Instance().AttachComponent<TimerScheduler>(names::kTimerSchedulerKey);
    sh = ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey);
    ASSERT_NE(sh, nullptr);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the state
    // without checking it.
    ASSERT_NE(sh->luaState(), nullptr);
  }
  void TearDown() override {
    ScriptFixture::TearDown();
    // The shared registries and preferences are emptied after the fixture is down, so nothing
    // carries over to the next test.
    LuaBindings::Clear();
    engine::Resources::Reset();
    engine::PlayerPrefs::DeleteAll();
  }
  // Each call runs a separate chunk in the same Lua state: globals stay for later calls, locals do
  // not.
  std::vector<luakit::LuaValue> Lua(const std::string& code) { return sh->luaState()->DoString(code); }
  // Takes the first returned value; at(0) throws when the chunk returns nothing.
  std::string LuaString(const std::string& code) { return Lua(code).at(0).asString(); }
  // The message of the error the code raises (empty when it raises none).
  std::string LuaError(const std::string& code) {
    // The code is placed inside a function body, so it may hold several statements. It must not
    // end in a Lua line comment, which would swallow the closing "end". Only globals of earlier
    // chunks are visible to it.
    return LuaString("local ok, e = pcall(function() " + code + " end) return ok and '' or tostring(e)");
  }

  ScriptHost* sh = nullptr;
};

// Encoded text comes in whole groups of four characters. For n = 4 bytes the formula gives floor(6
// / 3) * 4 = 8, and for n = 0 it gives an empty text. Both decoding methods have to return the
// same bytes.
TEST_F(UtilLuaTest, Base64RoundTripsBinaryStringsAndReportsBadInput) {
  // Every length 0..5, bytes 0 and 255 included.
  EXPECT_EQ(LuaString(R"(
    local codec = shell.Base64Codec.Instance
    local src = "\0\255a\128\1z"
    for n = 0, #src do
      local bytes = src:sub(1, n)
      local text = codec:Encode(bytes)
      assert(#text == math.floor((n + 2) / 3) * 4, "length " .. n)
      assert(codec:Decode(text) == bytes and codec:DecodeToBuffer(text) == bytes, "round trip " .. n)
      assert(shell.CryptoHelper.Base64Decode(shell.CryptoHelper.Base64Encode(bytes)) == bytes)
    end
    return codec:Encode("abc") .. " " .. codec:Encode("a"))"),
            "YWJj YQ==");

  // A length that is not a multiple of 4 logs and gives the zero-filled result.
  logs.clear();
  // Five characters hold one full group of four, which stands for three bytes. The result has that
  // size but stays zero, although the first group alone would decode to "abc". The expected string
  // is built with a count because a literal would end at its first zero.
  EXPECT_EQ(LuaString("return shell.Base64Codec.Instance:Decode('YWJjZ')"), std::string(3, '\0'));
  EXPECT_NE(logs.find(names::kBase64BadLength), std::string::npos) << logs;

  // The argument number leaves out self: the nil is the method's first argument.
  EXPECT_NE(LuaError("shell.Base64Codec.Instance:Encode(nil)")
                .find("bad argument #1 to 'shell.Base64Codec.Encode' (string expected, got nil)"),
            std::string::npos);
  // Called with a dot, so 'x' lands in the place of self and is rejected before the text is looked
  // at.
  EXPECT_NE(LuaError("shell.Base64Codec.Instance.Decode('x', 'YQ==')").find("bad self to 'shell.Base64Codec.Decode'"),
            std::string::npos);
  EXPECT_NE(LuaError("shell.Base64Codec.Instance = 1"), "");  // read-only
  // A text with no decoding is a Lua error that names the offset, for both entries.
  for (const char* call : {"shell.Base64Codec.Instance:Decode('YW\\200j')", "shell.CryptoHelper.Base64Decode('YW\\200j')"}) {
    // The C++ escape leaves \200 for Lua, which reads it as the single byte 200. It follows Y and
    // W, so its offset counted from zero is 2.
    EXPECT_NE(LuaError(call).find(std::string(names::kBase64BadCharacter) + "2"), std::string::npos) << call;
  }
}

// Eight bytes of data encrypt to 16, because padding adds a whole block even when the data already
// fills one; only the first block is compared with the known vector. Twelve bytes are no multiple
// of the 8-byte block, so decryption returns nil instead of raising. The outer parentheses in
// unhex drop the second value of gsub, the match count.
TEST_F(UtilLuaTest, CryptoFromLuaMatchesTheNativeResults) {
  // The FIPS DES vector, then a round trip of binary data and the rejections.
  EXPECT_EQ(LuaString(R"(
    local C = shell.CryptoHelper
    local function unhex(h) return (h:gsub("..", function(x) return string.char(tonumber(x, 16)) end)) end
    local key = unhex("133457799BBCDFF1")
    local enc = C.DesEncrypt(key, unhex("0123456789ABCDEF"))
    assert(#enc == 16)
    assert(C.DesDecrypt(key, enc) == unhex("0123456789ABCDEF"))
    local data = "\0\128\255 payload"
    assert(C.DesDecrypt(key, C.DesEncrypt(key, data)) == data)
    assert(C.DesDecrypt(key, C.DesEncrypt(key, "")) == "")
    assert(C.DesDecrypt(key, "123456789012") == nil)
    return C.ToHex(enc:sub(1, 8)))"),
            "85e813540f0ab405");
  // A key of five bytes is too short, and that raises an error, unlike encrypted data of a bad
  // length, which gives nil.
  EXPECT_NE(LuaError("shell.CryptoHelper.DesEncrypt('short', 'data')").find(names::kCryptoShortValue),
            std::string::npos);
  // The key has a valid length here, so the error is about the second argument alone.
  EXPECT_NE(LuaError("shell.CryptoHelper.DesEncrypt('12345678', {})")
                .find("bad argument #2 to 'shell.CryptoHelper.DesEncrypt' (string expected, got table)"),
            std::string::npos);

  // The key exchange is symmetric; 5^1 and 5^2 as 8 bytes least significant first.
  EXPECT_EQ(LuaString(R"(
    local C = shell.CryptoHelper
    local a, b = C.RandomKey(), C.RandomKey()
    assert(#a == 8 and #b == 8 and a ~= b)
    assert(C.DhSecret(C.DhExchange(a), b) == C.DhSecret(C.DhExchange(b), a))
    return C.ToHex(C.DhExchange("\1\0\0\0\0\0\0\0")) .. C.ToHex(C.DhExchange("\2\0\0\0\0\0\0\0")))"),
            "05000000000000001900000000000000");

  // Bytes cross the binding exactly: the Lua results equal the C++ ones.
  const std::string x("\x01\x00\xff\x80\x7f\x00\x02\x03", 8), y("\x10\x20\x00\x40\x50\x60\x70\x80", 8);
  // Lua escapes are decimal and the C++ ones hexadecimal: \16 and \x10 are the same byte. The
  // values hold 0, 127, 128 and 255, where a text conversion or a cut at zero would show. They are
  // globals because the next chunks read them.
  Lua(R"(x = "\1\0\255\128\127\0\2\3" y = "\16\32\0\64\80\96\112\128")");
  EXPECT_EQ(LuaString("return shell.CryptoHelper.KeyedHash64(x, y)"),
            AsString(CryptoHelper::KeyedHash64(AsBytes(x), AsBytes(y))));
  EXPECT_EQ(LuaString("return shell.CryptoHelper.DhSecret(x, y)"),
            AsString(CryptoHelper::DhSecret(AsBytes(x), AsBytes(y))));
  // The length is given because the expected bytes contain zeros. An empty Lua string is accepted
  // and still gives a full 8-byte result.
  EXPECT_EQ(LuaString("return shell.CryptoHelper.HashKey('')"), std::string("\x05\x15\x00\x00\xa7\xc6\x67\x4e", 8));
  EXPECT_EQ(LuaString("return shell.CryptoHelper.HashKey(x .. y)"), AsString(CryptoHelper::HashKey(AsBytes(x + y))));
  // Byte 200 is outside ASCII and becomes a question mark, while its neighbours are kept.
  EXPECT_EQ(LuaString("return shell.CryptoHelper.BytesToText('ab\\200c')"), "ab?c");
}

// The reference's TimerEntry example, run as written on the player's running scheduler: the
// entry is called at each tick, once a second (a second StartTimer would double that).
TEST_F(UtilLuaTest, TheReferenceTimerEntryExampleWorks) {
  // The immediate first tick is used up while the list is empty, so the example's entry sees only
  // the later ones.
  Step();  // the scheduler starts ticking
  logs.clear();
  // The example reads these globals, so they have to exist before it runs.
  Lua("scheduler = engine.GameObject.Find('GameManager'):GetComponent('TimerScheduler') hp = 0");
  // The text comes from the reference built from the same bindings, so a change that breaks the
  // documented example fails here.
  Lua(luakit::testing::ReferenceExample("shell.TimerEntry", &LuaBindings::BindAll));
  for (int i = 0; i < 35; ++i) engine::Engine::Step(0.1f);  // 3.5 s: three ticks
  EXPECT_EQ(Lua("return hp")[0].asNumber(), 3);
  // A failing target would be logged rather than raised, so the empty log is what shows the
  // example ran without errors.
  EXPECT_EQ(logs, "");
}

TEST_F(UtilLuaTest, TimerEntriesWithLuaTargetsTickOnceASecond) {
  // Everything the later chunks use is global. The failing entry stands between a and b, so b's
  // count shows whether an error cuts the tick short.
  Lua(R"(
    sched = engine.GameObject.Find("GameManager"):GetComponent("TimerScheduler")
    ticks = { a = 0, b = 0 }
    a = shell.TimerEntry.New({ tag = "a" }, function() ticks.a = ticks.a + 1 end)
    bad = shell.TimerEntry.New(nil, function() error("target failed on purpose") end)
    b = shell.TimerEntry.New(7, function() ticks.b = ticks.b + 1 end)
    sched:AddTimer(a)
    sched:AddTimer(a)  -- already held
    sched:AddTimer(bad)
    sched:AddTimer(b)
  )");
  logs.clear();
  Step();                                                   // the scheduler starts: the first tick at once
  for (int i = 0; i < 35; ++i) engine::Engine::Step(0.1f);  // 3.5 s more: three more ticks
  // One tick at the start and three in the next 3.5 s make 4. The failing entry keeps a tickCount
  // of 0, since a call that raises is not counted. The data comes back as given, be it a table or
  // a number.
  EXPECT_EQ(LuaString("return ticks.a .. ' ' .. ticks.b .. ' ' .. tostring(a.tickCount) .. ' ' .. "
                      "tostring(bad.tickCount) .. ' ' .. a.data.tag .. ' ' .. b.data .. ' ' .. sched.Interval"),
            "4 4 4 0 a 7 1");
  // The failing target is logged at every tick; it does not keep the entry after it from ticking.
  EXPECT_NE(logs.find("target failed on purpose"), std::string::npos) << logs;

  // Remove (then unmark: it stays), stop (for good), remove for real.
  Lua("sched:RemoveTimer(a) sched:UnmarkEntry(a) sched:StopEntry(b) sched:RemoveTimer(bad)");
  // One second holds one tick, which brings a to 5 and drops the entry marked for removal.
  for (int i = 0; i < 10; ++i) engine::Engine::Step(0.1f);
  Lua("sched:UnmarkEntry(b)");
  for (int i = 0; i < 10; ++i) engine::Engine::Step(0.1f);
  // The second tick brings a to 6. Unmarking did not revive b, which stays at the 4 calls it had
  // when it was stopped.
  EXPECT_EQ(LuaString("return ticks.a .. ' ' .. ticks.b .. ' ' .. tostring(a.removed) .. ' ' .. tostring(b.stopped) "
                      ".. ' ' .. tostring(bad.removed)"),
            "6 4 false true true");
  auto* scheduler = ComponentHub::FindComponent<TimerScheduler>(names::kTimerSchedulerKey);
  // The entries a and b are left: a stopped entry is still held, only a removed one goes.
  EXPECT_EQ(scheduler->Entries().size(), 2u);

  // The interval property, and StopTimer / StartTimer from Lua.
  Lua("sched:StopTimer() sched.Interval = 0.5");
  EXPECT_FLOAT_EQ(scheduler->Interval(), 0.5f);
  // Setting the interval does not start anything: two seconds pass and a stays at 6.
  for (int i = 0; i < 20; ++i) engine::Engine::Step(0.1f);
  EXPECT_EQ(LuaString("return tostring(ticks.a)"), "6");
  Lua("sched:StartTimer(0.5)");
  // Ticks fall on the first step and 0.5 s later; the third would come after about 1.1 s, beyond
  // these 0.8 s, so a goes from 6 to 8.
  for (int i = 0; i < 8; ++i) engine::Engine::Step(0.1f);  // at once, then 0.5 s later
  EXPECT_EQ(LuaString("return tostring(ticks.a)"), "8");

  // Wrong arguments.
  EXPECT_NE(LuaError("shell.TimerEntry.New(1)").find("the target must be a Lua function"), std::string::npos);
  // A missing target and a target of the wrong type give different messages; this is the second
  // kind.
  EXPECT_NE(LuaError("shell.TimerEntry.New(1, 5)")
                .find("bad argument #2 to 'shell.TimerEntry.New' (function expected, got number)"),
            std::string::npos);
  EXPECT_NE(LuaError("sched:AddTimer()").find("a TimerEntry is needed"), std::string::npos);
  EXPECT_NE(LuaError("sched:StopEntry(5)")
                .find("bad argument #1 to 'shell.TimerScheduler.StopEntry' (shell.TimerEntry expected, got number)"),
            std::string::npos);
  EXPECT_NE(LuaError("a.tickCount = 3"), "");  // read-only
}

TEST_F(UtilLuaTest, EntriesOfAClosedLuaStateAreRemovedAfterOneReport) {
  Lua(R"(
    local sched = engine.GameObject.Find("GameManager"):GetComponent("TimerScheduler")
    sched:AddTimer(shell.TimerEntry.New(nil, function() end))
  )");
  auto* scheduler = ComponentHub::FindComponent<TimerScheduler>(names::kTimerSchedulerKey);
  ASSERT_EQ(scheduler->Entries().size(), 1u);
  // Closes the Lua state while the scheduler, a C++ component, still holds the entry whose target
  // lived in it.
  sh->Shutdown();
  // Cleared after the shutdown, so that only what the ticks log is counted.
  logs.clear();
  scheduler->Tick();
  scheduler->Tick();
  EXPECT_TRUE(scheduler->Entries().empty());
  // One line break means one message: the first tick reports and removes the entry, and the second
  // finds nothing to report.
  EXPECT_EQ(std::count(logs.begin(), logs.end(), '\n'), 1) << logs;
  EXPECT_NE(logs.find("the entry is removed"), std::string::npos) << logs;
}

TEST_F(UtilLuaTest, SoundPlayerSwitchesAndClipsThroughLua) {
  Lua("sp = shell.LuaServices.GetSoundPlayer()");
  // The service getter has to return the very component on the hub object, not a second player.
  ASSERT_EQ(LuaString("return tostring(sp == engine.GameObject.Find('GameManager'):GetComponent('SoundPlayer'))"),
            "true");

  // The two switches in player preferences, written by the scripts: absent, 0, 1.
  EXPECT_EQ(LuaString(R"(
    local P, out = engine.PlayerPrefs, {}
    local function both() out[#out + 1] = tostring(sp:MusicEnabled()) .. "/" .. tostring(sp:EffectsEnabled()) end
    both()
    P.SetInt("MusicEnabled", 0) both()
    P.SetInt("EffectsEnabled", 0) P.SetInt("MusicEnabled", 1) both()
    P.DeleteKey("EffectsEnabled") both()
    return table.concat(out, " "))"),
            "true/true false/true true/false true/true");

  // Clips: loaded once per path, played as music and as effects (only with the switch on).
  WriteWav(fs::path(base) / "Resources" / "sfx" / "hit.wav", 800);
  // The clip's name is the file name without folder or extension, and 800 frames at 8 kHz give
  // 0.100 s. The alias puts the same clip under a second path that has no file, so finding it
  // needs no loading.
  EXPECT_EQ(LuaString(R"(
    local clip = sp:GetClip("sfx/hit")
    assert(clip ~= nil and sp:GetClip("sfx/hit") == clip and sp:FindClip("sfx/hit") == clip)
    assert(sp:GetClip("sfx/none") == nil and sp:FindClip("sfx/none") == nil)
    sp:AddClip("sfx/alias", clip)
    assert(sp:FindClip("sfx/alias") == clip)
    sp:PlayMusic("sfx/hit", true)
    return clip.name .. " " .. string.format("%.3f", clip.length))"),
            "hit 0.100");
  auto* source = host->GetComponent<engine::AudioSource>();
  ASSERT_NE(source->clip(), nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop());

  // The switched-off case runs first, because the object made by a played effect would still be
  // found by the same search.
  engine::PlayerPrefs::SetInt(names::kEffectsSwitchKey, 0);
  Lua("sp:PlayClipAt(sp:GetClip('sfx/hit'), engine.Vector3(1, 2, 3))");
  EXPECT_EQ(engine::GameObject::Find("One shot audio"), nullptr);
  engine::PlayerPrefs::DeleteKey(names::kEffectsSwitchKey);
  Lua("sp:PlayClipAt(sp:GetClip('sfx/hit'), engine.Vector3(1, 2, 3))");
  EXPECT_NE(engine::GameObject::Find("One shot audio"), nullptr);

  // With false the path is not used to look for a clip: any text stops the music and clears the
  // source.
  Lua("sp:PlayMusic('anything', false)");
  EXPECT_EQ(source->clip(), nullptr);
  EXPECT_FALSE(source->isPlaying());

  // Wrong arguments, and a player whose host object has no audio source.
  EXPECT_NE(LuaError("sp:PlayMusic('sfx/hit', 'yes')")
                .find("bad argument #2 to 'shell.SoundPlayer.PlayMusic' (boolean expected, got string)"),
            std::string::npos);
  EXPECT_NE(LuaError("sp:PlayClipAt('sfx/hit', engine.Vector3(0, 0, 0))").find("engine.AudioClip expected, got string"),
            std::string::npos);
  // An object of its own without an audio source; the player's C++ exception must reach the script
  // as a Lua error with its message.
  engine::GameObject::Create("Bare")->AddComponent<SoundPlayer>();
  EXPECT_NE(LuaError("engine.GameObject.Find('Bare'):GetComponent('SoundPlayer'):PlayMusic('m', true)")
                .find(names::kSoundNoAudioSource),
            std::string::npos);
}

TEST_F(UtilLuaTest, GeometryHelpersFromLua) {
  // The half extents are passed as one vector here. The first four results are 3 - 1 = 2, 0 for a
  // point inside, 2.83 rounded up to 3, and 2.9 cut to 2 for zero extents. The move along x stops
  // after 4, the one along y stops at its target 1, and the 3-4-5 triangle gives 5. The last part
  // checks that the sorted order is written back to the caller's table.
  EXPECT_EQ(LuaString(R"(
    local G, V2, V3 = shell.GeometryUtil, engine.Vector2, engine.Vector3
    local out = {}
    for _, c in ipairs({ { V2(1, 1), V2(3, 0) }, { V2(1, 1), V2(0.5, 0.5) }, { V2(1, 1), V2(3, 3) }, { V2(0, 0), V2(2.9, 0) } }) do
      out[#out + 1] = tostring(G.DistanceOutsideRect(c[1], V2(0, 0), c[2]))
    end
    local m3 = G.MoveTowards(V3(0, 0, 0), V3(10, 0, 0), 4)
    local m2 = G.MoveTowards(V2(0, 0), V2(0, 1), 4)
    local r = G.RandomPointOnCircle(0)
    out[#out + 1] = m3.x .. "," .. m2.y .. "," .. tostring(r.x == 0 and r.y == 0) .. "," .. G.Distance(V3(0, 0, 0), V3(3, 4, 0))
    -- The square's corners, shuffled: the outline starts at the smallest z, then smallest x; the
    -- given array is sorted in place.
    local pts = { V3(1, 0, 1), V3(0, 0, 1), V3(1, 0, 0), V3(0, 0, 0) }
    local hull = G.ConvexHullXZ(pts)
    local h = {}
    for i, p in ipairs(hull) do h[i] = p.x .. ":" .. p.z end
    out[#out + 1] = #hull .. " " .. table.concat(h, " ") .. " first " .. pts[1].x .. ":" .. pts[1].z
    return table.concat(out, " | "))"),
            "2 | 0 | 3 | 2 | 4,1,true,5 | 4 0:0 1:0 1:1 0:1 first 0:0");

  EXPECT_NE(LuaError("shell.GeometryUtil.ConvexHullXZ({ engine.Vector3(0, 0, 0) })").find(names::kGeometryTooFewPoints),
            std::string::npos);
  // Elements are counted from 1 as in Lua, so the number 5 in the second place is reported as
  // element 2.
  EXPECT_NE(LuaError("shell.GeometryUtil.ConvexHullXZ({ engine.Vector3(0, 0, 0), 5 })").find("array element 2"),
            std::string::npos);
  EXPECT_NE(
      LuaError("shell.GeometryUtil.ConvexHullXZ(nil)").find("bad argument #1 to 'shell.GeometryUtil.ConvexHullXZ'"),
      std::string::npos);
  // The overloads take two vectors of the same kind, so a mixed pair matches neither and is not
  // converted.
  EXPECT_NE(LuaError("shell.GeometryUtil.MoveTowards(engine.Vector3(0, 0, 0), engine.Vector2(1, 1), 1)")
                .find("no overload of 'shell.GeometryUtil.MoveTowards'"),
            std::string::npos);
}

}  // namespace
}  // namespace shell
