#include "common/interrupt.h"

#include <cstring>

#include "common/interrupt_state.h"

namespace korvan {
namespace interrupt_state {

std::atomic<int> deferred_signals{-1};
std::atomic<const char*> removal_path{nullptr};
std::atomic<void (*)()> before_immediate_end{nullptr};

}  // namespace interrupt_state

namespace {

// Two buffers: a new path is written into the one the handler cannot be
// reading, then published with one atomic store.
char path_buffers[2][interrupt_state::kPathRoom];
int next_buffer = 0;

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

}  // namespace korvan
