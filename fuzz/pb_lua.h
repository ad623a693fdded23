#pragma once
// Shared by the pb harnesses: one LuaJIT state with the pb module as the global `pb`, and chunks
// run in it (a Lua error in a chunk that must not fail aborts with its message).
#include <luajit-2.1/lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/lua_pb/lua_pb.h"

namespace fuzz_pb {

inline lua_State* State() {
  static lua_State* L = [] {
    lua_State* s = luaL_newstate();
    luaL_openlibs(s);
    lua_pushcfunction(s, luaopen_pb);
    lua_call(s, 0, 1);
    lua_setglobal(s, "pb");
    // The module keeps its schemas in Lua's memory, which the leak checker does not see: the
    // state is closed at exit, so that what the module still holds is freed by then.
    std::atexit([] { lua_close(State()); });
    return s;
  }();
  return L;
}

// Compiles `code` once per call site; the chunk gets its arguments as `...`.
inline void Check(int status, lua_State* L) {
  if (status != 0) {
    std::fprintf(stderr, "pb harness: %s\n", lua_tostring(L, -1));
    std::abort();
  }
}

inline int Compile(const char* code) {
  lua_State* L = State();
  Check(luaL_loadstring(L, code), L);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// The schemas live in Lua's memory, where the leak checker cannot follow pointers: leaks are
// looked for at exit (after the state is closed), not after each input. Called from
// LLVMFuzzerInitialize, which may add to the command line before libFuzzer reads it.
inline void LeaksAtExitOnly(int* argc, char*** argv) {
  static std::vector<char*> args;
  static char flag[] = "-detect_leaks=0";
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, flag);
  args.push_back(nullptr);
  *argv = args.data();
  *argc += 1;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace fuzz_pb
