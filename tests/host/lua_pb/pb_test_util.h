#pragma once
// Test support for the "pb" module: a LuaJIT state with the module opened as the global `pb`,
// and protoc (the reference peer) run on the fixtures of this folder.
#include <luajit-2.1/lua.hpp>

#include <string>

namespace pbtest {

// Scratch folder for this test process (created once).
const std::string& TempDir();
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);

// Runs protoc with the fixture folder as import path; stdin from `input`. Returns its exit code;
// stdout goes to *out.
int Protoc(const std::string& args, const std::string& input, std::string* out);
// Serialized FileDescriptorSet of game.proto with its imports.
const std::string& GameSchema();

class Lua {
 public:
  Lua();  // with the game schema loaded
  explicit Lua(bool loadSchema);
  ~Lua();
  Lua(const Lua&) = delete;
  Lua& operator=(const Lua&) = delete;

  // Runs a chunk; returns "" on success, else the error message.
  std::string Run(const std::string& code);
  void SetString(const char* name, const std::string& value);
  std::string GetString(const char* name);
  lua_State* state() const { return L_; }

 private:
  lua_State* L_;
};

}  // namespace pbtest
