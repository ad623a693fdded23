#pragma once
// RepeatedErrorLog: how a view's frame reports the errors its callbacks raise. A callback (a Lua
// item function, typically) that fails for the same item every frame would otherwise log the same
// error and its traceback every frame. The first time an error (its text and the item it was
// raised for) is seen it is logged in full, as the engine logs an uncaught exception; while the
// same error comes back it is only counted, and one line with the count is logged at most once a
// second of unscaled time and once more when a frame passes without it (or another error takes
// its place).
//
// Also the once-per-name warning of a view asked for an item template it has no pool for (the
// set of names warned about is bounded).

#include <cstddef>
#include <exception>
#include <set>
#include <string>
#include <string_view>

namespace shell {

class RepeatedErrorLog {
 public:
  // No item: the error was not raised for one item.
  static constexpr int kNoItem = -2147483647 - 1;

  // An error the frame of `viewName` raised for `item`; `where` ends the logged stack (as the
  // engine's "at Type.Update (name)").
  void Caught(const std::exception& e, int item, const std::string& viewName, const std::string& where);
  // A frame of the view `type (name)` that raised nothing (the view's name is built only when an
  // error is being followed).
  void FrameWithoutError(std::string_view type, const std::string& name);
  // Repeats counted since the last line.
  int PendingRepeats() const { return repeats_; }

  // Warns once per template name that the view has no pool for it.
  void NoTemplate(const std::string& templateName, const std::string& viewName);

 private:
  void FlushRepeats(const std::string& viewName, bool stopped);

  std::string text_;
  int item_ = kNoItem;
  bool active_ = false;
  int repeats_ = 0;
  double lastLine_ = 0;
  std::set<std::string, std::less<>> warnedNames_;
};

}  // namespace shell
