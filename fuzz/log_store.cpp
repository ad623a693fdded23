// The log console's entry store under any sequence of operations: messages stored directly or
// through the log and the per-frame drain, collapse and type switches toggled, search texts,
// clears, small memory limits and selections. After every step the lists hold only stored
// entries: every shown and collapsed entry is one of the stored ones, collapsed entries are
// unique, the shown list is no longer than the list it filters, the selection is stored, and
// every entry counts at least once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/screen.h"
#include "src/debug/log_console.h"
#include "src/debug/log_console_scaler.h"

using namespace engine;
using namespace shell;

namespace {

// Reads the fuzzer's bytes as a stream of small values; zeros once it is used up.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string text() {
    std::size_t n = byte() % 24;
    std::string out;
    for (std::size_t i = 0; i < n && more(); ++i) out.push_back(static_cast<char>(byte()));
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "log store: %s\n", what);
  std::abort();
}

void Check(const LogConsole& c) {
  std::unordered_set<const LogConsole::Entry*> stored;
  for (const auto& e : c.entries) {
    stored.insert(&e);
    if (e.repeatCount < 1) Fail("an entry counts less than once");
  }
  std::unordered_set<const LogConsole::Entry*> collapsed;
  for (const auto* e : c.collapsedEntries) {
    if (!stored.count(e)) Fail("a collapsed entry is not stored");
    if (!collapsed.insert(e).second) Fail("a collapsed entry is listed twice");
  }
  for (const auto* e : c.shownEntries)
    if (!stored.count(e)) Fail("a shown entry is not stored");
  if (c.shownEntries.size() > (c.collapse ? c.collapsedEntries.size() : c.entries.size()))
    Fail("more entries shown than the list holds");
  if (c.selectedEntry && !stored.count(c.selectedEntry)) Fail("the selection is not stored");
  if (c.logCount < 0 || c.warningCount < 0 || c.errorCount < 0) Fail("a negative count");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Logger::Instance().SetMainThread();
  LogConsole::SetHeapSourceForTesting([] { return std::int64_t(8) << 20; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  Engine::Reset();
  Screen::SetSize(800, 600);
  GameObject* go = GameObject::Create("Console");
  go->AddComponent<LogConsoleScaler>();
  LogConsole* console = go->AddComponent<LogConsole>();
  Engine::Step(0.02f);

  Reader in(data, size);
  while (in.more()) {
    switch (in.byte() % 10) {
      case 0: {
        std::string message = in.text(), stack = in.text();
        console->StoreLog(message, stack, in.byte() % 8);
        break;
      }
      case 1: {
        std::string message = in.text(), stack = in.text();
        Logger::Instance().Write(static_cast<LogType>(in.byte() % 5), message, stack);
        break;
      }
      case 2:
        console->collapse = !console->collapse;
        console->RebuildShownList();
        break;
      case 3: {
        bool* switches[] = {&console->showLogs, &console->showWarnings, &console->showErrors};
        bool* s = switches[in.byte() % 3];
        *s = !*s;
        console->RebuildShownList();
        break;
      }
      case 4:
        console->searchText = in.text();
        console->RebuildShownList();
        break;
      case 5:
        console->ClearAll();
        break;
      case 6:
        console->memoryLimitMb = static_cast<float>(in.byte()) / 256.0f / 64.0f;  // a few KB at most
        break;
      case 7:
        Engine::Step(0.02f);
        break;
      case 8:
        if (!console->shownEntries.empty())
          console->selectedEntry = console->shownEntries[in.byte() % console->shownEntries.size()];
        break;
      case 9:
        console->HandleSceneLoaded();
        break;
    }
    Check(*console);
  }
  Engine::Step(0.02f);
  Check(*console);
  Engine::Reset();
  return 0;
}
