#pragma once
// State shared by the platform handlers of interrupt.h. Only lock-free
// atomics and fixed buffers, which a signal handler may read.

#include <atomic>
#include <cstddef>

namespace korvan::interrupt_state {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<const char*>::is_always_lock_free &&
              std::atomic<void (*)()>::is_always_lock_free);

inline constexpr std::size_t kPathRoom = 4096;

// Signals counted while deferring; -1 when signals end the process at once.
extern std::atomic<int> deferred_signals;
// The file to remove at an immediate end, or nullptr.
extern std::atomic<const char*> removal_path;
// What an immediate end calls before anything else, or nullptr.
extern std::atomic<void (*)()> before_immediate_end;

// What a handler does with one signal: true when the process must end now
// (after removing removal_path).
inline bool must_end_now() {
  int seen = deferred_signals.load();
  while (seen >= 0) {
    if (deferred_signals.compare_exchange_weak(seen, seen + 1)) return seen >= 1;
  }
  return true;
}

}  // namespace korvan::interrupt_state
