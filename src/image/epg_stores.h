#pragma once
// The fixed-size stores that a conversion fills and the image writer
// consumes: events, title records and description records. They are
// allocated once when a conversion context is built and never grow.

#include <cstdint>
#include <memory>

namespace korvan {

inline constexpr std::int32_t MAX_EVENTS = 100000;
inline constexpr std::int32_t TITLE_POOL_SIZE = 524288;
// Titles plus index must stay within this many bytes.
inline constexpr std::int32_t TITLE_INDEX_CAPACITY = 458752;
inline constexpr std::int32_t DESCRIPTION_POOL_SIZE = 2097152;
// The description pool stays below this length.
inline constexpr std::int32_t DESCRIPTION_LIMIT = 2097088;

// One broadcast of one programme on one channel.
struct EventEntry {
  std::uint16_t transport_stream_id = 0;
  std::uint16_t original_network_id = 0;
  std::int32_t network_group_size = 0;
  std::uint16_t service_id = 0;
  std::int32_t service_group_size = 0;
  std::uint16_t day_number = 0;
  std::int32_t day_group_size = 0;
  std::uint8_t hour = 0;    // plain number, not BCD
  std::uint8_t minute = 0;  // plain number; bit 7 is carried, not sorted
  std::uint8_t av_flags = 0;
  std::int32_t title_offset = 0;  // from the start of the title pool
};

struct EpgStores {
  EpgStores()
      : events(new EventEntry[MAX_EVENTS]),
        title_pool(new std::uint8_t[TITLE_POOL_SIZE]()),
        description_pool(new std::uint8_t[DESCRIPTION_POOL_SIZE]()) {}

  std::unique_ptr<EventEntry[]> events;
  std::int32_t event_count = 0;
  std::unique_ptr<std::uint8_t[]> title_pool;
  std::int32_t title_pool_length = 0;
  std::unique_ptr<std::uint8_t[]> description_pool;
  std::int32_t description_pool_length = 0;
  std::int32_t repeat_count = 0;
};

}  // namespace korvan
