/*
 * Measures how much programme an image holds and words the result as a German summary.
 * measure_coverage walks networks, services and days; it gathers each service's figures itself and
 * passes every event to a CoverageTally, which keeps the totals. The tally compares an event only
 * with the one before it, so events must arrive grouped by service and, within it, by day. Times
 * of day are minutes from midnight, and an event's span is clipped at the end of its day.
 */
#include "check/coverage.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "common/dates.h"
#include "common/image_capacity.h"
#include "common/service_key.h"

namespace korvan::check {
namespace {

// Gaps and overlaps of one day's events.
struct DayFill {
  int longest_gap = 0;
  int longest_gap_start = 0;
  std::size_t overlaps = 0;
};

// Only time between events counts as a gap, not the time before the first or after the last.
// Events 20:00-21:00 and 21:30-22:00 give a gap of 30 starting at 1260. The vector is working
// space: it is cleared here, so one can serve many days.
DayFill fill_of_day(const ImageContents& contents, const DayGroup& day, std::vector<EventSpan>& spans) {
  spans.clear();
  for (const IndexEvent& event : day.events) spans.push_back(event_span(event, title_of(contents, event.title_offset)));
  // The image keeps its events in start order; an odd one need not.
  std::stable_sort(spans.begin(), spans.end(), [](const EventSpan& a, const EventSpan& b) { return a.start < b.start; });
  DayFill fill;
  // Stands for "no event yet"; real ends are never negative.
  int latest_end = -1;
  for (const EventSpan& span : spans) {
    if (latest_end >= 0) {
      // Compares with the latest end so far, not with the previous event: after 20:00-23:00, both
      // 20:30-21:00 and 22:00-22:30 are overlaps and leave no gap. An event starting exactly at
      // that end is neither. Of equally long gaps the earliest is kept.
      if (span.start < latest_end) {
        ++fill.overlaps;
      } else if (span.start - latest_end > fill.longest_gap) {
        fill.longest_gap = span.start - latest_end;
        fill.longest_gap_start = latest_end;
      }
    }
    latest_end = std::max(latest_end, span.end);
  }
  return fill;
}

}  // namespace

// Returns a pointer into contents.titles, which is valid only while that vector stays unchanged.
const TitleRecord* title_of(const ImageContents& contents, std::uint32_t title_offset) {
  // Title records are in image order, so by offset.
  const auto found = std::lower_bound(contents.titles.begin(), contents.titles.end(), title_offset,
                                      [](const TitleRecord& title, std::uint32_t offset) { return title.offset < offset; });
  // The search gives the first record at or behind the offset, so an offset that points between
  // two records would find the later one without this comparison.
  if (found == contents.titles.end() || found->offset != title_offset) return nullptr;
  return &*found;
}

// An event at 23:30 lasting 60 minutes starts at 1410 and would end at 1470, so its end becomes
// 1440 and past_midnight is set. Ending exactly at midnight does not set it. Without a title the
// duration is 0.
EventSpan event_span(const IndexEvent& event, const TitleRecord* title) {
  EventSpan span;
  span.start = event.hour * 60 + event.minute;
  const int duration = title == nullptr ? 0 : title->duration_hours * 60 + title->duration_minutes;
  const int end = span.start + duration;
  span.past_midnight = end > kMinutesPerDay;
  // The outer maximum matters when the start itself lies behind the day's end: hour 25 gives 1500,
  // and clipping alone would put the end before the start.
  span.end = std::max(span.start, std::min(end, kMinutesPerDay));
  return span;
}

// One flag for every 16-bit day number, so add_event can index without a range check.
CoverageTally::CoverageTally() : days_(65536, false) {}

void CoverageTally::add_event(std::uint16_t original_network_id, std::uint16_t transport_stream_id,
                              std::uint16_t service_id, std::uint16_t day_number) {
  const std::uint64_t service = service_key(original_network_id, transport_stream_id, service_id);
  // A new service opens a new day group even when the day number stays the same. A service that
  // returns after another one is counted again.
  if (service != last_service_) {
    ++services_;
    ++day_groups_;
  } else if (day_number != last_day_) {
    ++day_groups_;
  }
  last_service_ = service;
  last_day_ = day_number;
  if (!days_[day_number]) {
    days_[day_number] = true;
    const std::int64_t mjd = mjd_of_day_number(day_number);
    // The first day seen is taken as it is, since there is nothing to compare with yet. The
    // counter may therefore go up only after both bounds are set.
    first_mjd_ = days_seen_ == 0 ? mjd : std::min(first_mjd_, mjd);
    last_mjd_ = days_seen_ == 0 ? mjd : std::max(last_mjd_, mjd);
    ++days_seen_;
  }
  ++events_;
}

// The per-service list is not filled here; measure_coverage adds it afterwards.
ImageCoverage CoverageTally::totals(std::uint64_t title_index_bytes, std::uint64_t description_bytes) const {
  ImageCoverage coverage;
  coverage.title_index_bytes = title_index_bytes;
  coverage.title_index_limit = TITLE_INDEX_CAPACITY - kCapacityReserve;
  coverage.description_bytes = description_bytes;
  coverage.description_limit = DESCRIPTION_LIMIT;
  coverage.service_count = services_;
  coverage.day_groups = day_groups_;
  coverage.events = events_;
  coverage.days = static_cast<int>(days_seen_);
  // Without events no day was seen, and the bounds have no meaning to pass on.
  if (days_seen_ > 0) {
    coverage.first_day = first_mjd_;
    coverage.last_day = last_mjd_;
  }
  return coverage;
}

ImageCoverage measure_coverage(const ImageContents& contents) {
  CoverageTally tally;
  std::vector<ServiceCoverage> services;
  std::vector<EventSpan> spans;
  for (const NetworkGroup& network : contents.networks) {
    for (const ServiceGroup& service : network.services) {
      ServiceCoverage held;
      held.original_network_id = network.original_network_id;
      held.transport_stream_id = network.transport_stream_id;
      held.service_id = service.service_id;
      std::set<std::int64_t> days;
      // A day group without events still counts in days_held and brings fewest_events_per_day down
      // to 0, but adds nothing to the tally.
      for (const DayGroup& day : service.days) {
        const std::int64_t mjd = mjd_of_day_number(day.day_number);
        days.insert(mjd);
        for (std::size_t i = 0; i < day.events.size(); ++i) {
          tally.add_event(network.original_network_id, network.transport_stream_id, service.service_id,
                          day.day_number);
        }
        const std::size_t count = day.events.size();
        held.events += count;
        // While only one day is known its count is taken directly, so the minimum does not depend
        // on the field's starting value.
        held.fewest_events_per_day = days.size() == 1 ? count : std::min(held.fewest_events_per_day, count);
        held.most_events_per_day = std::max(held.most_events_per_day, count);
        const DayFill fill = fill_of_day(contents, day, spans);
        held.overlaps += fill.overlaps;
        // The strict comparison keeps the first day in image order when gaps are equally long.
        if (fill.longest_gap > held.longest_gap) {
          held.longest_gap = fill.longest_gap;
          held.longest_gap_day = mjd;
          held.longest_gap_start = fill.longest_gap_start;
        }
      }
      if (!days.empty()) {
        // The set is sorted, so its ends are the earliest and latest day whatever the order in the
        // image.
        held.first_day = *days.begin();
        held.last_day = *days.rbegin();
      }
      held.days_held = static_cast<int>(days.size());
      services.push_back(held);
    }
  }
  // Index and titles are added up because they share one limit.
  ImageCoverage coverage =
      tally.totals(contents.index_size + contents.title_block_size, contents.description_block_size);
  coverage.services = std::move(services);
  return coverage;
}

// Works in tenths of a percent with integers, rounding to the nearest: 2 of 3 gives (2000 + 1) / 3
// = 667, shown as "66,7 %". A limit of 0 gives "0,0 %" instead of a division by zero.
std::string share_of_limit(std::uint64_t used, std::uint64_t limit) {
  const std::uint64_t tenths = limit == 0 ? 0 : (used * 1000 + limit / 2) / limit;
  char text[32];
  std::snprintf(text, sizeof text, "%llu,%llu %%", static_cast<unsigned long long>(tenths / 10),
                static_cast<unsigned long long>(tenths % 10));
  return text;
}

// Singular and plural are chosen for each count except "Sender", which is the same in both. The
// date range is left out when no day is held.
std::string coverage_summary(const ImageCoverage& coverage) {
  std::string text = std::to_string(coverage.service_count) + " Sender, " + std::to_string(coverage.day_groups) +
                     (coverage.day_groups == 1 ? " Sendetag, " : " Sendetage, ") + std::to_string(coverage.days) +
                     (coverage.days == 1 ? " Tag" : " Tage");
  if (coverage.days > 0) {
    text += " vom " + iso_date(civil_from_mjd(coverage.first_day)) + " bis " +
            iso_date(civil_from_mjd(coverage.last_day));
  }
  text += ", " + std::to_string(coverage.events) + (coverage.events == 1 ? " Sendetermin" : " Sendetermine");
  text += "; belegt: Index und Titel " + share_of_limit(coverage.title_index_bytes, coverage.title_index_limit) +
          ", Beschreibungen " + share_of_limit(coverage.description_bytes, coverage.description_limit);
  return text;
}

}  // namespace korvan::check
