// LogConsole, data side: capture, hand-over, store, counters, filters, memory estimate.
#include "src/debug/log_console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/gc.h"
#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/core/utf8.h"
#include "host/engine/platform/screen.h"
#include "src/debug/names.h"

namespace shell {

namespace {

// Depth of entry notifications running on this thread (only the main thread sends them).
thread_local int t_entryNotifyDepth = 0;

// Empty until a source is set; FrameUpdate then reads the collector's total. The function-local
// static is built on first use.
std::function<std::int64_t()>& HeapSource() {
  static std::function<std::int64_t()> source;
  return source;
}

enum class LogClass { Log, Warning, Error };
// The class picks the counters only: an unknown type is counted as an error, yet PassesTypeSwitch
// shows it even while errors are hidden.
LogClass ClassOf(int logType) {
  if (logType == static_cast<int>(engine::LogType::Warning)) return LogClass::Warning;
  if (logType == static_cast<int>(engine::LogType::Log)) return LogClass::Log;
  return LogClass::Error;  // errors, assertions, exceptions and unknown types
}



// Maps one code point to one code point for the scripts listed here and leaves all others
// unchanged, so they match only in their exact case.
char32_t LowerCodePoint(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  // U+00D7 is the multiplication sign in the middle of the capitals and has no lower form.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;           // Latin-1 capitals
  // U+0130 and U+0138 are even but must not move to the next code point, and U+0178 has its lower
  // form back in Latin-1, handled below.
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x178) {
    // Latin Extended-A: capitals on even code points, except two runs on odd ones.
    bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // U+0100 goes to U+0101 in an even run, U+0139 to U+013A in an odd one.
    if (oddRun ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
    return c;
  }
  if (c == 0x178) return 0xFF;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;          // Greek capitals
  if (c >= 0x410 && c <= 0x42F) return c + 32;                         // Cyrillic А..Я
  // These capitals lie 80 before their small letters, not 32: U+0401 goes to U+0451.
  if (c >= 0x400 && c <= 0x40F) return c + 80;                         // Cyrillic Ѐ..Џ
  return c;
}

}  // namespace

// Search text and messages both go through this function, so a plain byte search on the results
// ignores case.
std::string LowerForSearch(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      ++i;
      continue;
    }
    std::size_t start = i;
    char32_t cp = engine::utf8::Next(text, i);
    char32_t lower = LowerCodePoint(cp);
    if (lower == cp) out.append(text.substr(start, i - start));  // kept byte for byte
    else engine::utf8::Append(out, lower);
  }
  return out;
}

// Counts UTF-16 units, not bytes: a code point from U+10000 up needs two, so an ASCII letter
// followed by an emoji from that range counts 3.
std::size_t TextLength(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) n += engine::utf8::Next(text, i) >= 0x10000 ? 2 : 1;
  return n;
}

// The format must take exactly one double.
std::string FormatNumber(const char* format, double value) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, format, value);
  if (n < 0) return {};
  // snprintf returns the length it wanted, not what it wrote; for a wanted length of 80, the 63
  // characters that fit are returned.
  return std::string(buf, static_cast<std::size_t>(std::min<int>(n, sizeof buf - 1)));
}

// ------------------------------------------------------------------------------ interned texts

namespace {
constexpr std::size_t kTextBlockBytes = 64 * 1024;
std::uint32_t HashText(std::string_view text) {
  const std::uint64_t h = std::hash<std::string_view>{}(text);
  // Folding the upper half into the lower keeps its bits in play when the hash is cut to 32.
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}
}  // namespace

std::string_view TextInterner::TextAt(const char* record) {
  // Records are packed without padding, so a header may start at any address; copying it out
  // avoids an unaligned read.
  Header h;
  std::memcpy(&h, record, sizeof h);
  return {record + sizeof h, h.length};
}

std::uint32_t TextInterner::HashAt(const char* record) {
  Header h;
  std::memcpy(&h, record, sizeof h);
  return h.hash;
}

// Blocks are never resized or moved, so a returned address stays valid until clear, however many
// blocks follow.
char* TextInterner::Allocate(std::size_t bytes) {
  // A text of a quarter block or more has a block of its own; the others share blocks.
  if (bytes >= kTextBlockBytes / 4) {
    // The current shared block is left as it is, and the next small text continues there.
    blocks_.push_back(std::make_unique<char[]>(bytes));
    return blocks_.back().get();
  }
  // What is left of the old shared block is given up; it is less than the requested size, and so
  // under 16384 bytes.
  if (freeBytes_ < bytes) {
    blocks_.push_back(std::make_unique<char[]>(kTextBlockBytes));
    free_ = blocks_.back().get();
    freeBytes_ = kTextBlockBytes;
  }
  char* at = free_;
  free_ += bytes;
  freeBytes_ -= bytes;
  return at;
}

void TextInterner::Grow() {
  std::vector<const char*> old(slots_.empty() ? 16 : slots_.size() * 2, nullptr);
  old.swap(slots_);
  // Sizes start at 16 and double, so they stay powers of two and the mask can replace a modulo.
  const std::size_t mask = slots_.size() - 1;
  for (const char* record : old) {
    if (!record) continue;
    // The hash stored with the record is reused, so no text is hashed again.
    std::size_t i = HashAt(record) & mask;
    while (slots_[i]) i = (i + 1) & mask;
    slots_[i] = record;
  }
}

// Returns a view of the stored copy. Equal texts get the same address until clear, and the entry
// index depends on that.
std::string_view TextInterner::Intern(std::string_view text, bool* added) {
  if (added) *added = false;
  // Keeps the table at most half full, so probing always meets an empty slot. With 16 slots, a
  // call made while 8 texts are stored doubles it, even if the text turns out to be known. It also
  // gives an empty table its first slots before the mask is computed.
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  const std::uint32_t hash = HashText(text);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  // Records are never removed singly, so the first empty slot proves that the text is new.
  for (; slots_[i]; i = (i + 1) & mask)
    if (HashAt(slots_[i]) == hash && TextAt(slots_[i]) == text) return TextAt(slots_[i]);
  const Header h{text.size(), hash};
  char* record = Allocate(sizeof h + text.size());
  std::memcpy(record, &h, sizeof h);
  // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
  if (!text.empty()) std::memcpy(record + sizeof h, text.data(), text.size());
  slots_[i] = record;
  ++count_;
  if (added) *added = true;
  return TextAt(record);
}

// All views handed out become invalid, so their holders must be emptied as well.
void TextInterner::clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  free_ = nullptr;
  freeBytes_ = 0;
  slots_.clear();
  slots_.shrink_to_fit();
  count_ = 0;
}

// Hashes the addresses of the two texts, not their contents. They are mixed in differently, so
// swapping message and stack trace does not simply give the same value.
std::size_t LogConsole::EntryIndex::Hash(const char* message, const char* stackTrace) {
  std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(message)) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(stackTrace)) + 0x632BE59BD9B4E019ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h);
}

// Both arguments must be views from the interner: the comparison is by address and length, and an
// equal text in another buffer would not be found.
LogConsole::Entry* LogConsole::EntryIndex::Find(std::string_view message, std::string_view stackTrace) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Hash(message.data(), stackTrace.data()) & mask; slots_[i]; i = (i + 1) & mask) {
    const Entry& e = *slots_[i];
    if (e.message.data() == message.data() && e.stackTrace.data() == stackTrace.data() &&
        e.message.size() == message.size() && e.stackTrace.size() == stackTrace.size())
      return slots_[i];
  }
  return nullptr;
}

// Does not check for an equal entry, so Find must have returned null first. The table keeps
// pointers, so the entries must stay where they are.
void LogConsole::EntryIndex::Add(Entry* first) {
  if ((count_ + 1) * 2 > slots_.size()) {
    std::vector<Entry*> old(slots_.empty() ? 16 : slots_.size() * 2, nullptr);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (Entry* e : old) {
      if (!e) continue;
      std::size_t i = Hash(e->message.data(), e->stackTrace.data()) & mask;
      while (slots_[i]) i = (i + 1) & mask;
      slots_[i] = e;
    }
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Hash(first->message.data(), first->stackTrace.data()) & mask;
  while (slots_[i]) i = (i + 1) & mask;
  slots_[i] = first;
  ++count_;
}

void LogConsole::EntryIndex::clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  count_ = 0;
}

// ------------------------------------------------------------------------------ records

float LogConsole::Entry::GetMemoryUsage() const {
  // A fixed 12 plus two bytes per UTF-16 unit: a message of 10 units with a trace of 20 gives 12 +
  // 2 * 30 = 72.
  return 12.0f + 2.0f * static_cast<float>(TextLength(message) + TextLength(stackTrace));
}

std::string LogConsole::FrameSample::GetSceneName() const {
  // RecordSample keeps the low byte of the build index, so -1 arrives as 255 and normally lies
  // past the list. A scene inside the list stays unnamed until FrameUpdate has seen it active.
  if (sceneIndex >= sceneNames.size()) return debug::kSceneOutsideBuildList;
  const std::string& name = sceneNames[sceneIndex];
  return name.empty() ? std::string(debug::kSceneNotNamedYet) : name;
}

namespace {
// What storing a message adds to the estimate when both its texts are new: the entry, the texts
// and the sample.
double StoreEstimate(std::string_view message, std::string_view stackTrace) {
  const double m = static_cast<double>(TextLength(message)), t = static_cast<double>(TextLength(stackTrace));
  // For 10 and 20 units this is 72 + 28 + 48 = 148 plus the sample. Store charges the two text
  // parts only for new texts, so repeats cost less than estimated.
  return (12 + 2 * (m + t)) + (2 * m + 8) + (2 * t + 8) + LogConsole::FrameSample::MemorySize;
}
}  // namespace

void LogConsole::PendingList::Push(std::string_view message, std::string_view stackTrace, int logType) {
  const double estimate = StoreEstimate(message, stackTrace);
  // The limit is an atomic copy that FrameUpdate refreshes, so logging threads do not read the
  // console's own field.
  const double limit = static_cast<double>(limitMb.load(std::memory_order_relaxed)) * 1024 * 1024;
  std::lock_guard lock(mutex);
  // Entries before taken have already been handed to Drain and are not erased. With nothing
  // waiting, even a message larger than the limit is accepted.
  if (bytes + estimate > limit && entries.size() > taken) {
    // Past the limit: the entries still waiting go, and this one with them.
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(taken), entries.end());
    bytes = 0;
    overflowed = true;
  } else {
    // The texts are copied because the caller's views may not last until the drain. The depth is
    // per thread, so only messages logged from inside an entry notification are marked, and Drain
    // stores those without announcing them.
    entries.push_back({std::string(message), std::string(stackTrace), logType, t_entryNotifyDepth > 0, estimate});
    bytes += estimate;
  }
  // Published while the lock is held; the release pairs with the acquire in Drain's check without
  // a lock.
  count.store(entries.size(), std::memory_order_release);
}

// ------------------------------------------------------------------------------ statics

std::vector<std::string> LogConsole::sceneNames;
std::atomic<bool> LogConsole::instanceCreated{false};

// Replaces the source for all consoles in the process; an empty function brings back the
// collector's total.
void LogConsole::SetHeapSourceForTesting(std::function<std::int64_t()> source) { HeapSource() = std::move(source); }

// Reserved up front so that adding samples does not move the array until it exceeds this count.
LogConsole::LogConsole() { samples.reserve(216000); }
LogConsole::~LogConsole() = default;

// ------------------------------------------------------------------------------ capture

void LogConsole::QueueLog(std::string_view message, std::string_view stackTrace, int logType) {
  // Touches nothing but the pending list, under its lock; the store itself changes later, in
  // Drain.
  pendingEntries->Push(message, stackTrace, logType);
}

void LogConsole::ReceiveLog(std::string_view message, std::string_view stackTrace, int logType) {
  // Skips the queue and changes the store at once without a lock, so it must run on the thread
  // that runs FrameUpdate.
  StoreLog(message, stackTrace, logType);
}

void LogConsole::FrameUpdate() {
  pendingEntries->limitMb.store(memoryLimitMb, std::memory_order_relaxed);
  // Rate text and heap size are refreshed before Drain, because every entry stored there copies
  // them into its sample. The rate is the one measured up to the previous frame.
  framesPerSecondText = FormatNumber(debug::kNumberFormat1, framesPerSecond);
  std::int64_t heap = HeapSource() ? HeapSource()() : engine::GC::GetTotalMemory(false);
  heapMemoryMb = static_cast<float>(static_cast<double>(heap) / 1024.0 / 1024.0);

  engine::Scene active = engine::SceneManager::GetActiveScene();
  // Names are filled in as scenes become active; a scene outside the build list has a negative
  // index and is skipped.
  if (active.buildIndex >= 0 && static_cast<std::size_t>(active.buildIndex) < sceneNames.size() &&
      sceneNames[active.buildIndex].empty())
    sceneNames[active.buildIndex] = active.name;

  UpdateFirstVisibleRow();
  if (!isOpen && DetectCircleGesture()) Open();
  Drain();
  UpdateFrameRate();
}

void LogConsole::Drain() {
  // The count is an atomic copy of the list's size: no lock while nothing is pending.
  if (pendingEntries->count.load(std::memory_order_acquire) == 0) return;
  // Declared before the guard, so the list and its mutex outlive the lock even if a handler
  // releases the console's own pointer.
  std::shared_ptr<PendingList> pending = pendingEntries;
  std::lock_guard lock(pending->mutex);
  // Storing may log on this thread: those messages are appended here (the lock is re-entrant)
  // and stored in this same drain, so the size is read again before every pass.
  for (;;) {
    if (pending->overflowed) {
      // Entries were dropped on their way in: the store clears as if it had passed the limit,
      // and the notice joins the list.
      pending->overflowed = false;
      // Clearing comes before the notice, or the notice would be wiped with the rest.
      ClearAll();
      LogMemoryLimitNotice();
    }
    if (pending->taken >= pending->entries.size()) break;
    // The entry is moved out and taken is advanced before storing, since a message logged
    // meanwhile may reallocate the vector or erase what is waiting.
    PendingEntry e = std::move(pending->entries[pending->taken++]);
    // The lower bound keeps rounding in the running sum from leaving a negative size.
    pending->bytes = std::max(0.0, pending->bytes - e.bytes);
    Store(e.message, e.stackTrace, e.logType, !e.fromNotification);
  }
  // Reached only when everything has been taken, so the list can start again at index 0.
  pending->entries.clear();
  pending->taken = 0;
  pending->bytes = 0;
  pending->count.store(0, std::memory_order_release);
}

void LogConsole::UpdateFrameRate() {
  float now = engine::Time::realtimeSinceStartup();
  // The first frame has no earlier time to measure from and only sets the base.
  if (firstFrame) {
    firstFrame = false;
    lastRateTime = now;
    frameCount = 0;
    return;
  }
  ++frameCount;
  float elapsed = now - lastRateTime;
  // Both limits must be passed: at 100 frames a second the time decides, while at 10 the eleventh
  // frame does, giving 11 / 1.1 = 10.
  if (elapsed > 0.25f && frameCount > 10) {
    framesPerSecond = static_cast<float>(frameCount) / elapsed;
    lastRateTime = now;
    frameCount = 0;
  }
}

// ------------------------------------------------------------------------------ store

void LogConsole::StoreLog(std::string_view message, std::string_view stackTrace, int logType) {
  Store(message, stackTrace, logType, true);
}

// Interns the texts, records a sample, checks the memory limit, then adds the entry to the lists
// and counters. With announce false the entry is stored in the same way but no notification is
// sent.
void LogConsole::Store(std::string_view message, std::string_view stackTrace, int logType, bool announce) {
  double bytes = 0;
  auto intern = [&](std::string_view text) -> std::string_view {
    bool added = false;
    std::string_view interned = textCache.Intern(text, &added);
    // Only a text not seen since the last clear is charged: 5 units cost 18 bytes the first time
    // and nothing after that.
    if (added) bytes += 2.0 * static_cast<double>(TextLength(text)) + 8;
    return interned;
  };
  message = intern(message);
  stackTrace = intern(stackTrace);

  // The sample goes in first, so the entry can take the last index and the limit check below
  // includes its size.
  RecordSample();
  Entry entry;
  entry.repeatCount = 1;
  entry.logType = logType;
  entry.message = message;
  entry.stackTrace = stackTrace;
  entry.sampleIndex = static_cast<int>(samples.size()) - 1;
  entriesMemoryMb += static_cast<float>((bytes + entry.GetMemoryUsage()) / 1024.0 / 1024.0);

  // A store holding nothing yet keeps its first entry whatever its size: clearing would drop
  // nothing, and the notice, over a limit smaller than itself, would clear and log again for ever.
  if (entriesMemoryMb + samplesMemoryMb > memoryLimitMb && !entries.empty()) {
    // The entry is dropped; the notice comes back through the log as the first new entry.
    ClearAll();
    LogMemoryLimitNotice();
    // The views in message, stackTrace and entry point at freed texts after the clear, so the rest
    // of the function must not run.
    return;
  }

  entries.push_back(entry);
  // The collapsed list, the shown list and the index all keep this address, so entries needs a
  // container that does not move its elements on growth.
  Entry* stored = &entries.back();
  bool isNew = false;
  LogClass cls = ClassOf(logType);
  if (Entry* first = entryIndex.Find(message, stackTrace)) {
    // The first occurrence carries the total: after three equal messages it holds 3 and the two
    // later entries hold 1 each.
    first->repeatCount += 1;
  } else {
    collapsedEntries.push_back(stored);
    entryIndex.Add(stored);
    isNew = true;
    (cls == LogClass::Log ? collapsedLogCount : cls == LogClass::Warning ? collapsedWarningCount : collapsedErrorCount) += 1;
  }
  (cls == LogClass::Log ? logCount : cls == LogClass::Warning ? warningCount : errorCount) += 1;

  // While collapsed, a repeat raises the first entry's count and adds no row.
  if ((!collapse || isNew) && PassesFilter(*stored, searchText.empty() ? std::string() : LowerForSearch(searchText))) {
    shownEntries.push_back(stored);
    UpdateFirstVisibleRow();
    // Keep following new rows while the list is scrolled to its end.
    if (firstVisibleRow >= static_cast<int>(shownEntries.size()) - VisibleRows()) logScroll.y += rowHeight();
  }

  // Comes last, so a handler that logs or reads the console finds the lists and counters complete.
  if (announce) NotifyEntry(*stored);
}

bool LogConsole::PassesTypeSwitch(int logType) const {
  switch (logType) {
    case static_cast<int>(engine::LogType::Error):
    case static_cast<int>(engine::LogType::Assert):
    case static_cast<int>(engine::LogType::Exception): return showErrors;
    case static_cast<int>(engine::LogType::Warning): return showWarnings;
    case static_cast<int>(engine::LogType::Log): return showLogs;
    default: return true;  // a type without a switch always passes
  }
}

bool LogConsole::PassesFilter(const Entry& e, const std::string& loweredSearch) const {
  if (!PassesTypeSwitch(e.logType)) return false;
  if (loweredSearch.empty()) return true;
  // Only the message is searched, not the stack trace. The search text must already be lowered,
  // which lets a rebuild do that once for all entries.
  return LowerForSearch(e.message).find(loweredSearch) != std::string::npos;
}

void LogConsole::RecordSample() {
  engine::Scene active = engine::SceneManager::GetActiveScene();
  FrameSample s;
  s.sampleTime = engine::Time::realtimeSinceStartup();
  s.sceneIndex = static_cast<std::uint8_t>(active.buildIndex & 0xFF);
  s.memoryMb = heapMemoryMb;
  s.frameRate = framesPerSecond;
  // Rate texts have an interner of their own, so samples with the same rate share one copy.
  s.frameRateText = frameRateTexts_.Intern(framesPerSecondText);
  samples.push_back(std::move(s));
  // Computed from the number of samples each time, so no rounding error builds up.
  samplesMemoryMb = static_cast<float>(static_cast<double>(samples.size()) * FrameSample::MemorySize / 1024.0 / 1024.0);
}

void LogConsole::ClearAll() {
  // The entries and all pointers to them go before the interned texts they view; a pointer left
  // behind would dangle.
  entries.clear();
  collapsedEntries.clear();
  shownEntries.clear();
  entryIndex.clear();
  selectedEntry = nullptr;
  unreadableSampleReported_ = nullptr;
  entriesMemoryMb = samplesMemoryMb = 0;
  logCount = warningCount = errorCount = 0;
  collapsedLogCount = collapsedWarningCount = collapsedErrorCount = 0;
  samples.clear();
  // Emptied after the samples, whose rate texts are views into it.
  frameRateTexts_.clear();
  // The interned texts go too: kept, they would grow past the limit without being counted.
  textCache.clear();
  engine::GC::Collect();
}

void LogConsole::RebuildShownList() {
  std::string lowered = searchText.empty() ? std::string() : LowerForSearch(searchText);
  shownEntries.clear();
  if (collapse) {
    for (Entry* e : collapsedEntries)
      if (PassesFilter(*e, lowered)) shownEntries.push_back(e);
  } else {
    for (Entry& e : entries)
      if (PassesFilter(e, lowered)) shownEntries.push_back(&e);
  }
  // The rest keeps the selected entry in sight after a change of filter.
  if (!selectedEntry) return;
  // If collapsing hid the selected repeat, its first occurrence is used. The entry at index 4 with
  // rows 30 high scrolls to 120; if neither is shown, the scroll position stays.
  auto at = std::find(shownEntries.begin(), shownEntries.end(), selectedEntry);
  if (at == shownEntries.end())
    if (Entry* first = entryIndex.Find(selectedEntry->message, selectedEntry->stackTrace))
      at = std::find(shownEntries.begin(), shownEntries.end(), first);
  if (at != shownEntries.end()) logScroll.y = rowHeight() * static_cast<float>(at - shownEntries.begin());
}

int LogConsole::VisibleRows() const {
  float h = rowHeight();
  // Written as a negation so that NaN is rejected as well as zero and negative heights.
  if (!(h > 0) || !std::isfinite(h)) return 0;
  // The list takes three quarters of the screen: 1000 high with rows of 40 gives 18.75, cut to 18
  // whole rows.
  double rows = static_cast<double>(engine::Screen::height()) * 0.75 / h;
  return static_cast<int>(std::clamp(rows, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

void LogConsole::UpdateFirstVisibleRow() {
  int n = static_cast<int>(shownEntries.size());
  float h = rowHeight();
  double row = (h > 0 && std::isfinite(logScroll.y)) ? std::floor(static_cast<double>(logScroll.y) / h) : 0.0;
  // Scroll 95 over rows of 30 gives row 3. The upper bound is the list's size, so the result may
  // be one past the last row and must be checked before it is used as an index. Clamping before
  // the cast keeps large values within int.
  firstVisibleRow = static_cast<int>(std::clamp(row, 0.0, static_cast<double>(n)));
}

void LogConsole::LogMemoryLimitNotice() {
  // The %g form prints a whole limit such as 100 without decimals.
  engine::Debug::Log(std::string(debug::kMemoryLimitPrefix) + FormatNumber("%g", memoryLimitMb) +
                     debug::kMemoryLimitSuffix);
}

void LogConsole::HandleSceneLoaded() {
  // Clears before logging, so the message about the new scene is kept.
  if (clearOnSceneLoad) ClearAll();
  currentSceneName = engine::SceneManager::GetActiveScene().name;
  engine::Debug::Log(std::string(debug::kSceneLoadedPrefix) + currentSceneName + debug::kSceneLoadedSuffix);
}

// ------------------------------------------------------------------------------ notifications

namespace {
// Being a scope object, it lowers the depth again even when a handler throws.
struct EntryNotifyScope {
  EntryNotifyScope() { ++t_entryNotifyDepth; }
  ~EntryNotifyScope() { --t_entryNotifyDepth; }
};
}  // namespace

// Does not raise the notification depth, so messages logged by these handlers are announced like
// others.
void LogConsole::Notify(const char* name) {
  engine::GameObject* go = gameObject();
  if (!go || go->destroyed()) return;
  try {
    go->SendMessage(name);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e.what());
  }
}

void LogConsole::NotifyEntry(const Entry& entry) {
  engine::GameObject* go = gameObject();
  if (!go || go->destroyed()) return;
  // Opened outside the try block, so an exception logged in the catch is marked too and does not
  // trigger another notification.
  EntryNotifyScope scope;
  try {
    // The handler receives a const Entry pointer into the store, valid only until the next clear.
    go->SendMessage(debug::kEntryNotification, std::any(&entry));
  } catch (const std::exception& e) {
    engine::Debug::LogException(e.what());
  }
}

// ------------------------------------------------------------------------------ registration

ENGINE_REGISTER_COMPONENT(LogConsole, "LogConsole", engine::MonoBehaviour) {
  // Textures are described as a nested record, field by field; a new member of that struct needs
  // its own line here to be known by name.
  t.Field("textures", &LogConsole::textures,
          engine::Record<LogConsoleTextures>()
              .Field("icons", &LogConsoleTextures::icons)
              .Field("barTexture", &LogConsoleTextures::barTexture)
              .Field("activeButtonTexture", &LogConsoleTextures::activeButtonTexture)
              .Field("evenRowTexture", &LogConsoleTextures::evenRowTexture)
              .Field("oddRowTexture", &LogConsoleTextures::oddRowTexture)
              .Field("selectedTexture", &LogConsoleTextures::selectedTexture))
      .Method(debug::kSaveSettingsMessage, &LogConsole::SaveSettings)
      .Coroutine(debug::kReadBuildInfoRoutine, &LogConsole::ReadBuildInfo);
}

}  // namespace shell
