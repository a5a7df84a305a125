#pragma once
// The fixed-size stores that a conversion fills and the image writer
// consumes: events, title records and description records. They are
// allocated once when a conversion context is built and never grow.

#include <cstdint>
#include <cstddef>

#include "common/store_memory.h"

namespace korvan {

inline constexpr std::int32_t MAX_EVENTS = 100000;
inline constexpr std::int32_t TITLE_POOL_SIZE = 524288;
// Titles plus index must stay within this many bytes.
inline constexpr std::int32_t TITLE_INDEX_CAPACITY = 458752;
inline constexpr std::int32_t DESCRIPTION_POOL_SIZE = 2097152;
// The description pool stays below this length.
inline constexpr std::int32_t DESCRIPTION_LIMIT = 2097088;

// One broadcast of one programme on one channel. A plain aggregate, so that
// the event list is allocated without touching its memory; `EventEntry{}`
// is all zeros. Wider fields come first to keep the entry at 28 bytes.
struct EventEntry {
  std::int32_t network_group_size;
  std::int32_t service_group_size;
  std::int32_t day_group_size;
  std::int32_t title_offset;  // from the start of the title pool
  std::uint16_t day_number;
  std::uint16_t service_id;
  std::uint16_t transport_stream_id;
  std::uint16_t original_network_id;
  std::uint8_t hour;    // plain number, not BCD
  std::uint8_t minute;  // plain number; bit 7 is carried, not sorted
  std::uint8_t av_flags;
};

// The sort keys of all events (see event_order.h), kept with the stores.
struct SortKey {
  std::uint64_t ids;   // network, transport stream, service, day
  std::uint64_t rest;  // hour, minute (7 bits), title offset, then the bytes outside the order
};

// Every byte of the stores is written before it is read, so the memory
// needs no clearing and a small guide uses only what it fills. Each store
// fills from its start: the title and description pools come first and the
// events with their sort keys right behind them, so that the parts a small
// guide uses lie close together in one block of memory. The buffer in
// which guide text is read lies between the pools: in the memory that a
// large guide's run backs with huge pages anyway, rather than in pages of
// its own, each of which costs a page fault.
class EpgStores {
 public:
  EpgStores()
      : memory_(TITLE_POOL_SIZE + kLineBufferBytes + DESCRIPTION_POOL_SIZE + kEventsBytes + kSortKeysBytes),
        events(reinterpret_cast<EventEntry*>(static_cast<std::uint8_t*>(memory_.data()) + kEventsOffset)),
        title_pool(static_cast<std::uint8_t*>(memory_.data())),
        line_buffer(reinterpret_cast<char*>(title_pool + TITLE_POOL_SIZE)),
        description_pool(title_pool + TITLE_POOL_SIZE + kLineBufferBytes) {}

  // Bytes of the line buffer.
  static constexpr std::size_t kLineBufferBytes = 64 * 1024;

  // For a run that will fill much of the stores (see StoreMemory).
  void prefer_huge_pages() { memory_.prefer_huge_pages(); }

  // Empties every store; the memory stays.
  void clear() {
    event_count = 0;
    title_pool_length = 0;
    description_pool_length = 0;
    repeat_count = 0;
  }

 private:
  static constexpr std::size_t kEventsOffset = TITLE_POOL_SIZE + kLineBufferBytes + DESCRIPTION_POOL_SIZE;
  static constexpr std::size_t kEventsBytes = sizeof(EventEntry) * MAX_EVENTS;
  static constexpr std::size_t kSortKeysBytes = sizeof(SortKey) * MAX_EVENTS * 2 + 64;
  StoreMemory memory_;

 public:
  EventEntry* const events;
  // Room for 2 * event_count keys right behind the events, made from them
  // whenever the order is needed.
  SortKey* sort_keys() const {
    const std::size_t events_bytes = (sizeof(EventEntry) * static_cast<std::size_t>(event_count) + 63) / 64 * 64;
    return reinterpret_cast<SortKey*>(reinterpret_cast<std::uint8_t*>(events) + events_bytes);
  }
  std::int32_t event_count = 0;
  std::uint8_t* const title_pool;
  std::int32_t title_pool_length = 0;
  char* const line_buffer;
  std::uint8_t* const description_pool;
  std::int32_t description_pool_length = 0;
  std::int32_t repeat_count = 0;
};

}  // namespace korvan
