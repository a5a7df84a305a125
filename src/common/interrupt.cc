#include "common/interrupt.h"

#include <cstring>

#include "common/interrupt_state.h"

namespace korvan {
namespace interrupt_state {

std::atomic<int> deferred_signals{-1};
std::atomic<const char*> removal_path{nullptr};
std::atomic<void (*)()> before_immediate_end{nullptr};
std::atomic<const char*> note_texts[kNoteSlots] = {};
std::atomic<const char*> note_gone_files[kNoteSlots] = {};

}  // namespace interrupt_state

namespace {

// Two buffers: a new path is written into the one the handler cannot be
// reading, then published with one atomic store.
char path_buffers[2][interrupt_state::kPathRoom];
int next_buffer = 0;

// Which note slots belong to a NoteOnInterrupt, and each slot's two
// buffers for its file, used in turn like the path buffers above.
bool slot_taken[interrupt_state::kNoteSlots] = {};
char note_file_buffers[interrupt_state::kNoteSlots][2][interrupt_state::kPathRoom];
int next_note_file_buffer[interrupt_state::kNoteSlots] = {};

}  // namespace

void call_before_immediate_end(void (*function)()) { interrupt_state::before_immediate_end.store(function); }

bool interrupt_requested() { return interrupt_state::deferred_signals.load() > 0; }

DeferredInterrupts::DeferredInterrupts() { interrupt_state::deferred_signals.store(0); }
DeferredInterrupts::~DeferredInterrupts() { interrupt_state::deferred_signals.store(-1); }

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& path) {
  if (path.empty() || path.size() >= interrupt_state::kPathRoom) return;
  char* buffer = path_buffers[next_buffer];
  next_buffer = 1 - next_buffer;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  interrupt_state::removal_path.store(buffer);
}

RemoveOnInterrupt::~RemoveOnInterrupt() { interrupt_state::removal_path.store(nullptr); }

NoteOnInterrupt::NoteOnInterrupt() {
  for (int slot = 0; slot < interrupt_state::kNoteSlots; ++slot) {
    if (!slot_taken[slot]) {
      slot_taken[slot] = true;
      slot_ = slot;
      return;
    }
  }
}

NoteOnInterrupt::~NoteOnInterrupt() {
  disarm();
  if (slot_ >= 0) slot_taken[slot_] = false;
}

// The file first, then the text that makes the note count.
void NoteOnInterrupt::arm(const char* text) {
  if (slot_ < 0) return;
  interrupt_state::note_gone_files[slot_].store(nullptr);
  interrupt_state::note_texts[slot_].store(text);
}

void NoteOnInterrupt::arm_once_gone(const char* text, const std::string& file) {
  if (slot_ < 0 || file.empty() || file.size() >= interrupt_state::kPathRoom) return;
  char* buffer = note_file_buffers[slot_][next_note_file_buffer[slot_]];
  next_note_file_buffer[slot_] = 1 - next_note_file_buffer[slot_];
  std::memcpy(buffer, file.c_str(), file.size() + 1);
  interrupt_state::note_gone_files[slot_].store(buffer);
  interrupt_state::note_texts[slot_].store(text);
}

void NoteOnInterrupt::disarm() {
  if (slot_ < 0) return;
  interrupt_state::note_texts[slot_].store(nullptr);
}

}  // namespace korvan
