#pragma once
// The packets of two PIDs, picked out of a transport stream on a thread of
// their own. Reading a recording is mostly copying packets of other PIDs
// out of the page cache and passing over them; the thread does that (and
// the unpacking of a packed file) while the packets already picked are
// worked on here. The picked packets go over in batches of copies, so the
// two threads share little memory and seldom wait for each other.
//
// The source is read only by the thread until the picker is gone; ask it
// for its fault afterwards. Signals are left to the other threads.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "common/byte_source.h"
#include "common/store_memory.h"
#include "guide/ts_packets.h"

namespace korvan {

class TsPacketPicker {
 public:
  // Starts reading `source` from its first byte (see TsPacketReader). A
  // large input has its buffers on a huge page (StoreMemory).
  TsPacketPicker(ByteSource& source, const TsLayout& layout, std::uint16_t first_pid, std::uint16_t second_pid,
                 bool large_input = false);
  // Stops the thread at its next packet and waits for it.
  ~TsPacketPicker();
  TsPacketPicker(const TsPacketPicker&) = delete;
  TsPacketPicker& operator=(const TsPacketPicker&) = delete;

  // The next packet of either PID, in stream order; false at the end of
  // what can be read. The packet's bytes stay valid until the next call.
  // An exception thrown by the source's read is thrown here, in its place.
  bool next(TsPacket* packet);

  // What the reader counted, once next() has returned false.
  long packets() const { return packets_; }
  long resyncs() const { return resyncs_; }

 private:
  void pick(ByteSource& source, const TsLayout& layout, std::uint16_t first_pid, std::uint16_t second_pid);
  std::uint8_t* read_buffer() const { return memory_; }
  std::uint8_t* batch_bytes(std::size_t number);
  // Waits for the next batch; false when there is none.
  bool take_batch();

  // The reader's buffer and the batches, for a large input on a huge page,
  // else on the heap. Not cleared: only what was read or copied into it is
  // looked at.
  std::optional<StoreMemory> huge_memory_;
  std::unique_ptr<std::uint8_t[]> heap_memory_;
  std::uint8_t* memory_ = nullptr;
  std::unique_ptr<std::size_t[]> sizes_;  // packets in each batch

  std::mutex mutex_;
  std::condition_variable changed_;
  // Counted from the first batch; the batch numbered n lies in slot
  // n % kBatches.
  std::size_t filled_ = 0;  // batches the thread has handed over
  std::size_t freed_ = 0;   // batches worked through here
  bool picking_ended_ = false;
  std::atomic<bool> stop_{false};
  std::exception_ptr failure_;
  long packets_ = 0;
  long resyncs_ = 0;

  // The batch worked through here and the next packet in it.
  bool holds_batch_ = false;
  std::size_t packet_in_batch_ = 0;
  std::size_t batch_size_ = 0;

  std::thread thread_;
};

}  // namespace korvan
