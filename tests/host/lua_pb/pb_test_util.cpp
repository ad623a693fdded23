/*
 * Gives the tests a Lua state with the module opened in it and a runner for protoc, joined by one
 * compiled schema. GameSchema has Protoc write that schema into TempDir and reads it back once per
 * process; the Lua constructor opens the module, runs the prelude and then loads the schema
 * through the global of that name. Tests pass byte strings in with SetString and run chunks with
 * Run, where an empty result means success. Globals carry over from one chunk to the next, locals
 * do not.
 */
#include "tests/host/lua_pb/pb_test_util.h"

#include "host/lua_pb/lua_pb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pbtest {

namespace {

// Lua helpers shared by the tests: deep comparison with a readable path on mismatch.
const char* kPrelude = R"(
function same(a, b, path)
  path = path or "value"
  if type(a) ~= type(b) then error(path .. ": " .. tostring(a) .. " vs " .. tostring(b), 2) end
  if type(a) ~= "table" then
    if a ~= b then error(path .. ": " .. tostring(a) .. " vs " .. tostring(b), 2) end
    return
  end
  for k, v in pairs(a) do same(v, b[k], path .. "." .. tostring(k)) end
  for k, v in pairs(b) do
    if a[k] == nil then error(path .. "." .. tostring(k) .. ": missing on the left", 2) end
  end
end
function check(cond, msg) if not cond then error(msg or "check failed", 2) end end
function fails(f, pattern)
  local ok, err = pcall(f)
  if ok then error("no error, expected " .. pattern, 2) end
  if not string.find(err, pattern, 1, true) then error("error '" .. err .. "' lacks '" .. pattern .. "'", 2) end
  return err
end
)";

}  // namespace

const std::string& TempDir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/lua_pb_test_XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    static char path[sizeof tmpl];  // outlives every static destructor
    std::memcpy(path, tmpl, sizeof tmpl);
    // atexit takes a plain function, so the handler captures nothing and reads the static copy;
    // the error_code overload keeps a failed removal from throwing at exit.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    });
    return std::string(tmpl);
  }();
  return dir;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

int Protoc(const std::string& args, const std::string& input, std::string* out) {
  // The counter gives each call its own .in, .out and .err files, so a later call does not
  // overwrite an earlier result.
  static int counter = 0;
  std::string base = TempDir() + "/protoc" + std::to_string(++counter);
  WriteFile(base + ".in", input);
  std::string cmd = "protoc -I" + std::string(SHELL_TEST_DIR) + " " + args + " < " + base + ".in > " + base +
                    ".out 2> " + base + ".err";
  int rc = std::system(cmd.c_str());
  if (out) *out = ReadFile(base + ".out");
  if (rc != 0) std::fprintf(stderr, "protoc failed: %s\n%s\n", cmd.c_str(), ReadFile(base + ".err").c_str());
  return rc;
}

const std::string& GameSchema() {
  static std::string schema = [] {
    std::string path = TempDir() + "/game.pb";
    // A throw here leaves the static uninitialised, so the next call tries again.
    if (Protoc("--include_imports --descriptor_set_out=" + path + " game.proto", "", nullptr) != 0)
      throw std::runtime_error("protoc could not build the test schema");
    return ReadFile(path);
  }();
  return schema;
}

Lua::Lua() : Lua(true) {}

Lua::Lua(bool loadSchema) {
  L_ = luaL_newstate();
  luaL_openlibs(L_);
  lua_pushcfunction(L_, luaopen_pb);
  lua_call(L_, 0, 1);
  lua_setglobal(L_, "pb");
  if (!Run(kPrelude).empty()) throw std::runtime_error("prelude failed");
  if (loadSchema) {
    SetString("schema", GameSchema());
    std::string err = Run("local ok, n = pb.load(schema); assert(ok and n == #schema, 'schema load failed')");
    if (!err.empty()) throw std::runtime_error(err);
  }
}

Lua::~Lua() { lua_close(L_); }

std::string Lua::Run(const std::string& code) {
  // Loading and calling each leave one error message on the stack when they fail, so the single
  // pop below keeps it balanced.
  if (luaL_loadbuffer(L_, code.data(), code.size(), "=test") || lua_pcall(L_, 0, 0, 0)) {
    std::string err = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "(non-string error)";
    lua_pop(L_, 1);
    return err;
  }
  return "";
}

void Lua::SetString(const char* name, const std::string& value) {
  lua_pushlstring(L_, value.data(), value.size());
  lua_setglobal(L_, name);
}

std::string Lua::GetString(const char* name) {
  lua_getglobal(L_, name);
  size_t n = 0;
  const char* s = lua_tolstring(L_, -1, &n);
  // Copied with its length before the pop: zero bytes survive, and the copy does not depend on the
  // collector. A value that is neither string nor number gives "".
  std::string r = s ? std::string(s, n) : std::string();
  lua_pop(L_, 1);
  return r;
}

}  // namespace pbtest
