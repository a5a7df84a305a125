#pragma once
// The intake of DVB transport streams: the packets of the event information
// (PID 0x12) and service description (PID 0x11) tables are put together
// into sections, and every event of a service is kept by its key (the
// service's network, transport stream and service ids and the event id).
// Of an event seen several times, the one of the schedule section seen
// last in stream order wins; present/following sections only give events
// that no schedule section gives. When the listings are committed, the
// events of the services that the channel table lists join them like the
// programmes of one more listing; those of other services are reported
// with the name the service description gave them.

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "channels/channel_table.h"
#include "common/byte_source.h"
#include "common/clock.h"
#include "guide/eit_event.h"
#include "guide/kept_events.h"
#include "guide/listing_intake.h"
#include "guide/ts_packets.h"
#include "guide/unknown_channels.h"

namespace korvan {

// What the reading of one stream saw.
struct StreamCounts {
  long packets = 0;
  long resyncs = 0;
  long eit_sections = 0;       // with a good CRC on PID 0x12
  long readable_sections = 0;  // of those: current, table id 0x4E-0x6F
  long bad_crc_sections = 0;   // on PIDs 0x11 and 0x12
};

class StreamIntake {
 public:
  StreamIntake(const ChannelTable& table, const Clock& clock, UnknownChannels& unknown_channels);

  // Starts a run at `today` (a Modified Julian Date).
  void begin(std::int64_t today);
  // Reads one stream from its first byte on; a large one (a file of
  // hundreds of megabytes) with its buffers on a huge page.
  StreamCounts read(ByteSource& input, const TsLayout& layout, bool large_input = false);
  bool holds_events() const { return !schedule_.empty() || !present_following_.empty(); }
  // Hands the events kept so far to `listings`, in stream order, and
  // counts those of services without a table row; then forgets them.
  void hand_over(ListingIntake& listings);

  // Takes one whole section of PID 0x12 or 0x11; for tests and the
  // reading above.
  void eit_section(std::span<const std::uint8_t> section);
  void sdt_section(std::span<const std::uint8_t> section);

 private:
  class Sections;
  int row_of(std::uint64_t service);
  // The memory goes too: the events are done with once handed over.
  void forget_events();
  void report_unknown(const std::vector<std::pair<std::uint64_t, long>>& services);

  const ChannelTable& table_;
  const Clock& clock_;
  UnknownChannels& unknown_channels_;
  std::int64_t today_ = 0;
  std::unordered_map<std::uint64_t, int> rows_;  // service -> first table row
  KeptEvents schedule_;
  KeptEvents present_following_;
  // The texts, genre and flags of the kept events of services with a row,
  // read from an event's loop when the loop is new: while the stream is
  // still read, which goes on beside this on a thread of its own. Events
  // of other services have none.
  struct KeptTexts {
    static constexpr std::uint32_t kNone = UINT32_MAX;
    std::vector<std::uint32_t> of_event;  // in step with the kept events
    std::deque<EitEventTexts> texts;      // never moved
    EitEventTexts* of(std::size_t event) {
      return of_event[event] == kNone ? nullptr : &texts[of_event[event]];
    }
  };
  KeptTexts schedule_texts_;
  KeptTexts present_following_texts_;
  EitEventReader event_reader_;
  std::unordered_map<std::uint64_t, std::string> service_names_;  // last service descriptor
  std::uint64_t next_order_ = 0;
  StreamCounts counts_;
};

}  // namespace korvan
