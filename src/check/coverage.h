#pragma once
// What a sound image holds, per service and in total, measured from the
// image alone: the days held, how the events fill each day (the longest
// gap between one event's end and the next start, events that start before
// an earlier one ends), and how close the image's parts come to the
// capacity rule's limits. An event counts on its start day; one of 0:00
// is a point in time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check/image_contents.h"

namespace korvan::check {

inline constexpr int kMinutesPerDay = 24 * 60;

struct ServiceCoverage {
  std::uint16_t original_network_id = 0;
  std::uint16_t transport_stream_id = 0;
  std::uint16_t service_id = 0;
  std::int64_t first_day = 0;  // Modified Julian Dates
  std::int64_t last_day = 0;
  int days_held = 0;
  std::size_t events = 0;
  std::size_t fewest_events_per_day = 0;  // over the days held
  std::size_t most_events_per_day = 0;
  // The longest time inside one day from an event's end to the next start,
  // in minutes; 0 when no day has such a gap.
  int longest_gap = 0;
  std::int64_t longest_gap_day = 0;  // where it lies, when there is one
  int longest_gap_start = 0;         // minute of that day
  // Events that start before an earlier event of their day has ended.
  std::size_t overlaps = 0;
};

struct ImageCoverage {
  std::vector<ServiceCoverage> services;  // in image order, when measured per service
  std::size_t service_count = 0;
  std::int64_t first_day = 0;             // over all services
  std::int64_t last_day = 0;
  int days = 0;              // distinct days with at least one event
  std::size_t day_groups = 0;  // days held, summed over the services
  std::size_t events = 0;
  // The capacity rule holds title records plus index below one limit and
  // the description records below another.
  std::uint64_t title_index_bytes = 0;
  std::uint64_t title_index_limit = 0;
  std::uint64_t description_bytes = 0;
  std::uint64_t description_limit = 0;
};

ImageCoverage measure_coverage(const ImageContents& contents);

// The totals of an image (services, days, events, bytes) from its events in
// index order, for whoever holds them without the decoded image: the
// conversion, which ends with them. measure_coverage counts through it too.
class CoverageTally {
 public:
  CoverageTally();
  void add_event(std::uint16_t original_network_id, std::uint16_t transport_stream_id, std::uint16_t service_id,
                 std::uint16_t day_number);
  // `services` and the per-service figures stay empty; the limits are the
  // capacity rule's.
  ImageCoverage totals(std::uint64_t title_index_bytes, std::uint64_t description_bytes) const;

 private:
  std::uint64_t last_service_ = UINT64_MAX;  // network, transport stream, service
  std::uint16_t last_day_ = 0;
  std::size_t services_ = 0;
  std::size_t day_groups_ = 0;
  std::size_t events_ = 0;
  std::vector<bool> days_;  // by day number
  // The days seen, counted and their first and last date kept as they come
  // rather than looked for among all 65536 day numbers.
  std::size_t days_seen_ = 0;
  std::int64_t first_mjd_ = 0;
  std::int64_t last_mjd_ = 0;
};

// An event's place in its start day: start and end in minutes from 0:00,
// the end held to 24:00; `past_midnight` when the duration runs beyond it.
struct EventSpan {
  int start = 0;
  int end = 0;
  bool past_midnight = false;
};
EventSpan event_span(const IndexEvent& event, const TitleRecord* title);

// The title record an event refers to; null when there is none.
const TitleRecord* title_of(const ImageContents& contents, std::uint32_t title_offset);

// "3 Sender, 21 Sendetage, 7 Tage vom 2003-10-13 bis 2003-10-19, 1234
// Sendetermine; belegt: Index und Titel 2,7 %, Beschreibungen 0,1 %"
// (plain ASCII, so that it reads the same in every encoding).
std::string coverage_summary(const ImageCoverage& coverage);

// A share of a limit in tenths of a percent, written "12,3 %".
std::string share_of_limit(std::uint64_t used, std::uint64_t limit);

}  // namespace korvan::check
