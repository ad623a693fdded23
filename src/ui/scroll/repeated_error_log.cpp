/*
 * Collapses a run of identical errors into one full log entry plus counted summary lines. Caught
 * opens or extends the run, FrameWithoutError closes it, and both report the count through
 * FlushRepeats. Only one error is followed at a time, so a different text or item ends the run.
 * NoTemplate shares none of that state.
 */
#include "src/ui/scroll/repeated_error_log.h"

#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "src/ui/scroll/names.h"

namespace shell {

namespace {
// Template names remembered for the once-per-name warning; beyond this, names are not warned
// about again.
constexpr size_t kMaxWarnedNames = 256;
constexpr double kRepeatLineInterval = 1.0;
}  // namespace

void RepeatedErrorLog::Caught(const std::exception& e, int item, const std::string& viewName,
                              const std::string& where) {
  const double now = engine::Time::unscaledTimeAsDouble();
  if (active_ && item == item_ && text_ == e.what()) {
    ++repeats_;
    // With the full entry at 0 s and repeats at 0.4, 0.8 and 1.1 s, the third repeat logs a count
    // of 3.
    if (now - lastLine_ >= kRepeatLineInterval) FlushRepeats(viewName, false);
    return;
  }
  // Must precede the reset of repeats_ below, or the old error's uncounted repeats would be lost.
  if (active_) FlushRepeats(viewName, true);
  text_ = e.what();
  item_ = item;
  active_ = true;
  repeats_ = 0;
  lastLine_ = now;
  std::string stack = where;
  if (auto* own = dynamic_cast<const engine::ErrorWithStack*>(&e); own && !own->stackText().empty())
    stack = own->stackText() + "\n" + stack;
  engine::Debug::LogException(e.what(), stack);
}

void RepeatedErrorLog::FrameWithoutError(std::string_view type, const std::string& name) {
  if (!active_) return;
  FlushRepeats(std::string(type) + " (" + name + ")", true);
  active_ = false;
  text_.clear();
  item_ = kNoItem;
}

void RepeatedErrorLog::FlushRepeats(const std::string& viewName, bool stopped) {
  lastLine_ = engine::Time::unscaledTimeAsDouble();
  if (repeats_ == 0) return;
  namespace n = scroll_names;
  engine::Debug::LogError(viewName + n::kErrorRepeated + std::to_string(repeats_) + n::kErrorRepeatedTimes +
                          (stopped ? n::kErrorRepeatedStopped : n::kErrorRepeatedGoingOn));
  repeats_ = 0;
}

void RepeatedErrorLog::NoTemplate(const std::string& templateName, const std::string& viewName) {
  // The size test comes first, so a full set neither grows nor warns.
  if (warnedNames_.size() >= kMaxWarnedNames || !warnedNames_.insert(templateName).second) return;
  engine::Debug::LogWarning(viewName + scroll_names::kNoItemTemplate + templateName + scroll_names::kNoItemTemplateEnd);
}

}  // namespace shell
