#pragma once
// Calls the player's Lua exports with hostile arguments. The list of exports is the binder's own
// record (the one docs/lua-api.md is written from), taken while the script host builds its
// state as the player does; every call runs under pcall in that state, and a call passes when it
// returns or raises a Lua error whose value is a string. The sweep calls every export with a
// table of hostile values (nothing, nil in each place, NaN, infinities, -0, 2^53, -2^63, 1e308,
// boxed 64-bit extremes, a 1 MB string, NUL bytes, a 200,000-deep table, cyclic and
// erroring-metamethod tables, erroring, yielding and busy callbacks, a thread, destroyed objects)
// on a live, a destroyed and a wrong self, and reads and writes every property; the fuzzer
// harness picks one call from its input bytes.
//
// Exports that reach the network with the address they are given (a connection, a web request,
// a download) get a loopback address only: the suite talks to no other host.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace apifuzz {

class Session {
 public:
  // Boots the script host's state in a writable folder of its own.
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::size_t exportCount() const;
  // "engine.GameObject:Find" and the like.
  std::string ExportName(std::size_t index) const;

  struct Outcome {
    std::size_t calls = 0;                // calls made
    std::size_t errors = 0;               // of them, ended by a Lua error
    std::vector<std::string> faults;      // calls whose error was not a string, or worse
  };
  // Every call of the sweep for one export.
  Outcome Sweep(std::size_t index);
  // One call chosen by the bytes (the fuzzer harness), then a frame.
  Outcome FuzzOne(const std::uint8_t* data, std::size_t size);
  // True while the state is usable (a plain chunk still runs, the stack is empty).
  bool StateWorks();
  // The classes whose members met no live self so far and the exports that resolve to nothing.
  std::string Report();
  // Runs the frame loop for a frame (deferred destroys, posted work).
  void Step();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace apifuzz
