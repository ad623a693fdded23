#pragma once
// The Lua binding kit in one include: state, loader, references, binder, delegates and events.
#include "host/luakit/binder.h"
#include "host/luakit/delegate.h"
#include "host/luakit/lua_error.h"
#include "host/luakit/lua_loader.h"
#include "host/luakit/lua_ref.h"
#include "host/luakit/lua_state.h"
#include "host/luakit/native_modules.h"
#include "host/luakit/stack.h"
#include "host/luakit/stack_guard.h"
