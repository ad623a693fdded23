#pragma once
// Runs of numbers moved between a Lua array and a buffer of doubles, and the field values of runs
// of small messages fetched, by small Lua loops (which the JIT compiles) instead of C API calls
// per element. Used for long arrays while the JIT is on; without the ffi and jit modules, or with
// the JIT off, the codec does without.
#include "host/lua_pb/pb_types.h"

namespace lua_pb::detail {

constexpr int kBulkMax = 128;  // values per run (the size of State::bulk)

enum BulkKind { kBulkNumbers, kBulkBools, kBulkEnums };

// Prepares the loops for S (once per state; quietly does nothing where they cannot work).
void OpenBulk(lua_State* L, State* S);

// One codec call's claim on S's bulk buffer: taken when the loops exist, the JIT is on (asked once
// per claim, on first use) and no other call holds it (a codec call from a finalizer that runs
// while the first one is at work is refused); released by the destructor.
class BulkClaim {
 public:
  BulkClaim(lua_State* L, State* S) : L_(L), S_(S) {}
  ~BulkClaim() {
    if (state_ == kHeld) S_->bulkBusy = false;
  }
  BulkClaim(const BulkClaim&) = delete;
  BulkClaim& operator=(const BulkClaim&) = delete;
  bool Get() {
    if (state_ == kUnasked) state_ = Ask() ? kHeld : kRefused;
    return state_ == kHeld;
  }

 private:
  enum { kUnasked, kHeld, kRefused };
  bool Ask();
  lua_State* L_;
  State* S_;
  int state_ = kUnasked;
};

// Copies the raw values t[i..j] (t at stack index idx, j - i < kBulkMax) into S->bulk while they
// are of the kind: numbers; booleans (as 1 and 0); enum numbers or names (names through the
// name -> number table at stack index names). Returns the index of the first value that is not,
// j + 1 when all are.
int BulkRead(lua_State* L, State* S, int idx, int i, int j, BulkKind kind, int names);

// Stores S->bulk[0..n-1] raw as t[at+1..at+n] (t at stack index idx): as numbers; as booleans
// (non-zero is true); as the names the number -> name table at stack index names gives.
// The numbers must not be NaNs.
void BulkWrite(lua_State* L, State* S, int idx, int at, int n, BulkKind kind, int names);

constexpr int kBulkFieldsMax = 16;  // BulkFields takes types of up to this many fields

// Pushes the values of the nf fields named names[1..nf] (the table at stack index names; 1 <= nf
// <= kBulkFieldsMax) of each message t[i..j] (t at stack index idx), message after message, up to
// the first element that is not a table; returns how many messages that was. The caller makes
// room for (j - i + 1) * nf values.
int BulkFields(lua_State* L, State* S, int idx, int i, int j, int names, int nf);

}  // namespace lua_pb::detail
