#pragma once
// What the list view and the staggered lanes share of keeping their run of shown items whole.

#include <cstddef>
#include <cstdint>

#include "host/engine/core/object.h"

namespace shell {

// An item destroyed by someone else leaves the run with everything after it, so that the run
// stays unbroken (the refill brings the missing ones back); `dropLast` takes the run's last item
// off. Items join the run alive, so it is searched only when some object was destroyed since it
// was last found whole: `wholeAt` holds the components' epoch of then (0: never).
template <class Run, class DropLast>
void DropFromFirstDestroyed(const Run& run, std::uint64_t& wholeAt, DropLast dropLast) {
  const std::uint64_t epoch = engine::detail::ComponentsEpoch();
  if (epoch == wholeAt) return;
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (run[i].get()) continue;
    while (run.size() > i) dropLast();
    break;
  }
  wholeAt = epoch;
}

}  // namespace shell
