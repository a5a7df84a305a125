#include "guide/ts_packet_picker.h"

#include <cstring>

#include "common/interrupt.h"

namespace korvan {
namespace {

// Packets handed over at once, and batches under way: enough that the
// thread does not wait while the work here takes longer for a moment
// (a page fault, a long text), and with the reader's buffer within one
// huge page.
constexpr std::size_t kBatchPackets = 256;
constexpr std::size_t kBatches = 16;
constexpr std::size_t kBatchBytes = kBatchPackets * kTsPacketSize;
static_assert(kTsReadBufferSize + kBatches * kBatchBytes <= std::size_t{2} << 20);

}  // namespace

TsPacketPicker::TsPacketPicker(ByteSource& source, const TsLayout& layout, std::uint16_t first_pid,
                               std::uint16_t second_pid, bool large_input)
    : sizes_(new std::size_t[kBatches]) {
  constexpr std::size_t kBytes = kTsReadBufferSize + kBatches * kBatchBytes;
  if (large_input) {
    huge_memory_.emplace(kBytes);
    huge_memory_->prefer_huge_pages();
    memory_ = static_cast<std::uint8_t*>(huge_memory_->data());
  } else {
    heap_memory_.reset(new std::uint8_t[kBytes]);
    memory_ = heap_memory_.get();
  }
  thread_ = std::thread([this, &source, layout, first_pid, second_pid] { pick(source, layout, first_pid, second_pid); });
}

TsPacketPicker::~TsPacketPicker() {
  {
    // Under the lock, so that a thread about to wait for a free batch sees it.
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true, std::memory_order_relaxed);
  }
  changed_.notify_one();
  thread_.join();
}

std::uint8_t* TsPacketPicker::batch_bytes(std::size_t number) {
  return read_buffer() + kTsReadBufferSize + (number % kBatches) * kBatchBytes;
}

void TsPacketPicker::pick(ByteSource& source, const TsLayout& layout, std::uint16_t first_pid,
                          std::uint16_t second_pid) {
  keep_interrupts_off_this_thread();
  std::size_t number = 0;
  std::size_t count = 0;
  long packets = 0;
  long resyncs = 0;
  std::exception_ptr failure;
  try {
    TsPacketReader reader(source, layout, read_buffer());
    TsPacket packet;
    while (reader.next_of(first_pid, second_pid, &packet)) {
      if (stop_.load(std::memory_order_relaxed)) return;
      std::memcpy(batch_bytes(number) + count * kTsPacketSize, packet.bytes, kTsPacketSize);
      if (++count < kBatchPackets) continue;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        sizes_[number % kBatches] = count;
        filled_ = ++number;
        count = 0;
        changed_.notify_one();
        // The next batch's slot is free once the batch kBatches before it is worked through.
        changed_.wait(lock, [&] { return stop_.load(std::memory_order_relaxed) || number < freed_ + kBatches; });
      }
    }
    packets = reader.packets();
    resyncs = reader.resyncs();
  } catch (...) {
    failure = std::current_exception();
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    sizes_[number % kBatches] = count;
    filled_ = number + 1;
    picking_ended_ = true;
    failure_ = failure;
    packets_ = packets;
    resyncs_ = resyncs;
  }
  changed_.notify_one();
}

bool TsPacketPicker::take_batch() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (holds_batch_) {
    holds_batch_ = false;
    ++freed_;
    changed_.notify_one();
  }
  changed_.wait(lock, [&] { return freed_ < filled_ || picking_ended_; });
  if (freed_ == filled_) {
    if (failure_) std::rethrow_exception(failure_);
    return false;
  }
  holds_batch_ = true;
  packet_in_batch_ = 0;
  batch_size_ = sizes_[freed_ % kBatches];
  return true;
}

bool TsPacketPicker::next(TsPacket* packet) {
  while (!holds_batch_ || packet_in_batch_ == batch_size_) {
    if (!take_batch()) return false;
  }
  describe_ts_packet(batch_bytes(freed_) + packet_in_batch_ * kTsPacketSize, packet);
  ++packet_in_batch_;
  return true;
}

}  // namespace korvan
