/*
 * Implements two echo operations that hand their argument to an optional Lua function and log its
 * length, in bytes for a buffer and in characters for text.
 */
#include "src/scripting/lua_services.h"

#include "host/engine/core/log.h"
#include "src/scripting/names.h"

namespace shell {

namespace {
// Length in characters of UTF-8 text (code points; a stray byte counts as one).
std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  // Bytes of the form 10xxxxxx continue a character and are skipped: "aé" is 61 C3 A9 and gives 2.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}
}  // namespace

void LuaServices::EchoBuffer(const luakit::LuaByteBuffer& buffer, const luakit::LuaFunctionRef& callback) {
  // An error thrown by the function leaves before the length is logged.
  if (callback.valid()) callback.Call<void>(buffer);
  engine::Debug::LogWarning(std::string(scripting::kEchoBufferText) + std::to_string(buffer.data.size()));
}

void LuaServices::EchoText(const std::string& text, const luakit::LuaFunctionRef& callback) {
  engine::Debug::LogWarning(std::string(scripting::kEchoTextPrefix) + text + scripting::kEchoTextLength +
                            std::to_string(CharacterCount(text)));
  if (callback.valid()) callback.Call<void>(text);
}

}  // namespace shell
