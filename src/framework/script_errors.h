#pragma once
// Reports of exceptions caught where the shell called into Lua (a callback, a function called by
// name). A script error (an exception that carries its own stack, engine::ErrorWithStack: a Lua
// error with its traceback) is reported once, as the script raised it: its message, which starts
// at the script's file and line, is an exception entry of the log whose stack is the traceback
// followed by `context` (what the shell was doing), so no layer it passed adds a prefix.

#include <exception>
#include <string_view>

namespace shell {

// Logs a script error as above and returns true; returns false, logging nothing, for any other
// exception (the caller reports those its own way).
bool ReportScriptError(const std::exception& e, std::string_view context);

}  // namespace shell
