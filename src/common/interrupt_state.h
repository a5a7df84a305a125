#pragma once
// State shared by the platform handlers of interrupt.h. Only lock-free
// atomics and fixed buffers, which a signal handler may read.

#include <atomic>
#include <cstddef>

namespace korvan::interrupt_state {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<const char*>::is_always_lock_free &&
              std::atomic<void (*)()>::is_always_lock_free);

inline constexpr std::size_t kPathRoom = 4096;

// strlen, which a signal handler may not count on being safe.
inline std::size_t length_of(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// Signals counted while deferring; -1 when signals end the process at once.
extern std::atomic<int> deferred_signals;
// The file to remove at an immediate end, or nullptr.
extern std::atomic<const char*> removal_path;
// What an immediate end calls before anything else, or nullptr.
extern std::atomic<void (*)()> before_immediate_end;

// The notes of NoteOnInterrupt, by slot: the text (nullptr: disarmed) and
// the file whose absence the note waits for (nullptr: none).
inline constexpr int kNoteSlots = 4;
extern std::atomic<const char*> note_texts[kNoteSlots];
extern std::atomic<const char*> note_gone_files[kNoteSlots];

// Writes every armed note whose file is gone, each on a line of its own:
// `line_end` before the first and behind each. `write(bytes, length)` and
// `exists(path)` must be async-signal-safe.
template <typename Write, typename Exists>
void write_notes(Write write, Exists exists, const char* line_end) {
  bool first = true;
  for (int slot = 0; slot < kNoteSlots; ++slot) {
    const char* text = note_texts[slot].load();
    if (text == nullptr) continue;
    const char* file = note_gone_files[slot].load();
    if (file != nullptr && exists(file)) continue;
    if (first) write(line_end, length_of(line_end));
    first = false;
    write(text, length_of(text));
    write(line_end, length_of(line_end));
  }
}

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
