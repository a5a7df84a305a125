#pragma once
// What a sound image holds, decoded: the index tree with its byte offsets,
// the title records, the description records and the size of every part.
// Texts stay Windows-1252 bytes, as stored.

#include <cstdint>
#include <string>
#include <vector>

namespace korvan::check {

// Receiver address of the image's first byte.
inline constexpr std::uint32_t DEVICE_BASE = 0x9C000000;

struct IndexEvent {
  std::uint64_t offset = 0;
  int hour = 0;    // decoded from BCD
  int minute = 0;  // decoded from BCD, bit 7 left out
  bool minute_bit7 = false;
  std::uint8_t av_flags = 0;
  std::uint32_t title_offset = 0;
};

struct DayGroup {
  std::uint64_t offset = 0;
  std::uint16_t day_number = 0;
  std::vector<IndexEvent> events;
};

struct ServiceGroup {
  std::uint64_t offset = 0;
  std::uint16_t service_id = 0;
  std::vector<DayGroup> days;
};

struct NetworkGroup {
  std::uint64_t offset = 0;
  std::uint16_t original_network_id = 0;
  std::uint16_t transport_stream_id = 0;
  std::vector<ServiceGroup> services;
};

struct TitleRecord {
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
  int genre = 0;
  int duration_hours = 0;  // decoded from BCD
  int duration_minutes = 0;
  std::string title;
  bool has_subtitle = false;
  std::string subtitle;
};

struct DescriptionRecord {
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
  std::uint32_t title_offset = 0;
  std::string text;
};

// Something worth telling that does not make the image unsound.
struct Note {
  std::uint64_t offset = 0;
  std::string text;  // UTF-8
};

struct ImageContents {
  std::uint64_t file_size = 0;
  std::uint64_t index_size = 0;  // header, groups and end marker
  std::uint64_t title_block_size = 0;
  std::uint64_t zero_fill_size = 0;
  std::uint64_t first_part_size = 0;
  std::uint64_t description_block_size = 0;  // without the terminator
  std::vector<NetworkGroup> networks;
  std::vector<TitleRecord> titles;              // in image order
  std::vector<DescriptionRecord> descriptions;  // in image order
  std::vector<Note> notes;
};

}  // namespace korvan::check
