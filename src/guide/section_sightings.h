#pragma once
// The event information sections of a stream as they were seen, for the
// stream order of their events. A recording holds every section many times
// over (the whole schedule comes again every few seconds); a section that
// comes again unchanged gives every event it gave before, in the same
// places, so it need not be read again: it is enough to note that its
// events now stand at this later place in stream order. That holds while
// each of its events is still the copy kept; once another section has
// given one of them anew, the section must be read again when it comes.
//
// A section is known by its table id, service and section number; it
// counts as unchanged when its length and CRC are those of the copy last
// read (a new version has a new version number, and so a new CRC).

#include <cstdint>
#include <vector>

#include "common/index_table.h"

namespace korvan {

class SectionSightings {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // The identity of an event information section.
  static std::uint64_t identity(std::uint8_t table_id, std::uint8_t section_number, std::uint64_t service);

  // Whether the section is the copy last read of its identity and all its
  // events are still kept from that reading; if so, it now counts as seen
  // here in stream order and need not be read.
  bool seen_again(std::uint64_t identity, std::uint32_t crc, std::uint32_t size);
  // Notes that the section is read now; returns the number of this
  // reading, which its events carry.
  std::uint32_t read_now(std::uint64_t identity, std::uint32_t crc, std::uint32_t size);
  // An event that reading `reading` gave is now given by another one.
  void taken_from(std::uint32_t reading) { ++readings_[reading].taken_away; }
  // The place in stream order of the `place`-th event of reading `reading`,
  // as of the last time that reading was seen.
  std::uint64_t order(std::uint32_t reading, std::uint16_t place) const {
    return readings_[reading].stamp << 16 | place;
  }
  void clear();

 private:
  struct Reading {
    std::uint64_t identity;
    std::uint64_t stamp;  // when it was last seen, in sections of the stream
    std::uint32_t crc;
    std::uint32_t size;
    std::uint32_t taken_away;  // of its events, those given anew since
  };
  static std::uint32_t hash_of(std::uint64_t identity);

  std::vector<Reading> readings_;
  IndexTable latest_;  // the last reading of each identity
  std::uint64_t stamp_ = 0;
};

}  // namespace korvan
