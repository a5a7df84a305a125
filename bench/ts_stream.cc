/*
 * Builds a random schedule for services picked from the channel table and writes it as 188-byte
 * transport packets with video filler in between. The schedule is first made per service, then
 * interleaved across services and packetized once per cycle together with the service
 * descriptions. Only when all cycles exist is the number of table packets known, and from it
 * follows how much video is still needed and how it is spread. One random source runs through all
 * services in turn, so a change to one service's draws shifts those of the services after it.
 */
#include "ts_stream.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/service_key.h"
#include "random_source.h"
#include "tests/dvb_stream.h"

namespace korvan::bench {
namespace {

using testing::Bytes;

// A segment owns eight section numbers, so 32 segments use up the 256 numbers of a table and cover
// 96 hours.
constexpr int kSegmentHours = 3;
constexpr int kSegmentsPerTable = 32;  // 4 days a table
constexpr std::size_t kLongestSection = 4096;
const std::uint8_t kContents[] = {0x10, 0x11, 0x14, 0x17, 0x23, 0x50, 0x60, 0x70, 0x90, 0x40};
// In the default DVB character table 0xC8 is a diaeresis that stands before its letter, so these
// words are not in Windows-1252 like the guide texts.
const char* const kWords[] = {"Der",   "Fall",  "Nacht", "Zug",   "Reise", "Berg",    "Stadt", "Liebe",
                              "Stunde", "Wahrheit", "Spiel", "Insel", "Sommer", "M\xC8unchen", "Spur", "Zeit"};

struct Service {
  std::uint16_t service_id, transport_stream_id, original_network_id;
};

std::string words(RandomSource& random, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += kWords[random.between(0, static_cast<int>(std::size(kWords)) - 1)];
  }
  return text;
}

// One service's schedule as sections, 3-hour segment by segment.
std::vector<Bytes> schedule_sections(const Service& service, const TsStreamOptions& options, RandomSource& random,
                                     long* events) {
  const long first_mjd = modified_julian_date(options.start);
  std::vector<std::vector<testing::EitEvent>> segments(static_cast<std::size_t>(options.days * 24 / kSegmentHours));
  std::uint16_t event_id = 1;
  for (int minute = 0; minute < options.days * 24 * 60;) {
    // 15 to 120 minutes in steps of five. As this is shorter than a segment, every segment gets at
    // least one event. The last event may run past the final midnight.
    const int length = 5 * random.between(3, 24);
    testing::EitEvent e;
    e.event_id = event_id++;
    e.mjd = static_cast<std::uint16_t>(first_mjd + minute / (24 * 60));
    e.hour = minute / 60 % 24;
    e.minute = minute % 60;
    e.duration_hours = length / 60;
    e.duration_minutes = length % 60;
    e.descriptors = testing::short_event("deu", testing::bytes_of(words(random, random.between(1, 4))),
                                         testing::bytes_of(words(random, random.between(0, 3))));
    e.descriptors += testing::extended_event(0, 0, "deu", testing::bytes_of(words(random, random.between(5, 30))));
    e.descriptors += testing::content(kContents[random.between(0, static_cast<int>(std::size(kContents)) - 1)]);
    e.descriptors += testing::component(0x1, random.between(0, 3) == 0 ? 0x01 : 0x03);
    e.descriptors += testing::component(0x2, 0x03);
    // The start alone picks the segment: an event from 02:30 to 04:00 belongs to segment 0, though
    // it ends in segment 1. The event is moved away here, so nothing may read `e` afterwards.
    segments[static_cast<std::size_t>(minute / 60 / kSegmentHours)].push_back(std::move(e));
    ++*events;
    minute += length;
  }
  std::vector<Bytes> sections;
  const int last_segment = static_cast<int>(segments.size()) - 1;
  for (int segment = 0; segment <= last_segment; ++segment) {
    const int table = segment / kSegmentsPerTable;
    const int last_table = last_segment / kSegmentsPerTable;
    // The segment's events over as few sections as hold them.
    std::vector<testing::EitSection> parts(1);
    // 18 bytes are the section's fixed header and its CRC; the 12 added per event below are the
    // event's fixed fields in front of its descriptors.
    std::size_t size = 18;
    for (testing::EitEvent& e : segments[static_cast<std::size_t>(segment)]) {
      const std::size_t event_size = 12 + e.descriptors.size();
      // A segment cannot have more than eight sections, as a ninth would take the first number of
      // the next segment. Once eight are open, further events stay in the last one.
      if (size + event_size > kLongestSection && parts.size() < 8) {
        parts.emplace_back();
        size = 18;
      }
      size += event_size;
      parts.back().events.push_back(std::move(e));
    }
    // Segment 33, for example, is the second of table 1: its sections start at number 8 and carry
    // table id 0x51.
    const int first_number = (segment % kSegmentsPerTable) * 8;
    const int segment_last = first_number + static_cast<int>(parts.size()) - 1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      testing::EitSection& s = parts[i];
      s.table_id = static_cast<std::uint8_t>(0x50 + table);
      s.service_id = service.service_id;
      s.transport_stream_id = service.transport_stream_id;
      s.original_network_id = service.original_network_id;
      s.section_number = first_number + static_cast<int>(i);
      s.segment_last_section_number = segment_last;
      // Tables before the last are full and end at 255. Seven days make 56 segments, so the last
      // is number 55, at place 23 of table 1, which gives 23 * 8 + 7 = 191.
      s.last_section_number = table == last_table ? ((last_segment % kSegmentsPerTable) * 8 + 7) : 255;
      sections.push_back(testing::eit_section(s));
    }
  }
  return sections;
}

}  // namespace

TsStreamStats generate_ts_stream(const TsStreamOptions& options, const ChannelTable& channels,
                                 const std::function<void(std::string_view)>& write) {
  TsStreamStats stats;
  RandomSource random(options.seed);
  // Services of distinct rows: a service that a second row names again is
  // one service.
  std::vector<Service> services;
  // Runs parallel to `services`: rows[i] is the table row of services[i], needed later for the
  // name.
  std::vector<int> rows;
  std::set<std::uint64_t> taken;
  for (int row = kFirstChannelRow; row < channels.size() && static_cast<int>(services.size()) < options.services;
       ++row) {
    const ChannelEntry& entry = channels.row(row);
    if (!taken.insert(service_key(entry.original_network_id, entry.transport_stream_id, entry.service_id)).second) {
      continue;
    }
    services.push_back(Service{entry.service_id, entry.transport_stream_id, entry.original_network_id});
    rows.push_back(row);
  }
  stats.services = static_cast<long>(services.size());
  // The schedule, interleaved service by service as a multiplexer sends it.
  std::vector<std::vector<Bytes>> per_service;
  for (const Service& service : services) per_service.push_back(schedule_sections(service, options, random, &stats.events));
  std::vector<Bytes> schedule;
  // Round i takes section i of each service that still has one; shorter schedules drop out, and
  // the first round that adds nothing ends the loop.
  for (std::size_t i = 0;; ++i) {
    bool any = false;
    for (const auto& sections : per_service) {
      if (i < sections.size()) {
        schedule.push_back(sections[i]);
        any = true;
      }
    }
    if (!any) break;
  }
  per_service.clear();
  std::vector<testing::SdtService> described;
  for (std::size_t i = 0; i < services.size(); ++i) {
    // Cuts the name at its first ": ". Without one, find gives npos and the whole name is kept.
    const std::string name = channels.row(rows[i]).name;
    described.push_back({services[i].service_id,
                         testing::service_descriptor(testing::bytes_of("KORVAN"),
                                                     testing::bytes_of(name.substr(0, name.find(": "))))});
  }

  // The writers stand outside the loop, so anything they keep between calls carries over from one
  // cycle to the next.
  testing::PidWriter eit(testing::kEitPid);
  testing::PidWriter sdt(testing::kSdtPid);
  std::vector<Bytes> cycles;
  long eit_packets = 0;
  for (int cycle = 0; cycle < options.cycles; ++cycle) {
    Bytes packets = sdt.packets({testing::sdt_section(0x42, services.empty() ? 0 : services[0].transport_stream_id,
                                                      1, described)});
    packets += eit.packets(schedule, true);
    // Counts the service description packets too, since they were put into the same buffer first.
    eit_packets += static_cast<long>(packets.size() / 188);
    cycles.push_back(std::move(packets));
  }
  stats.eit_packets = eit_packets;
  // The wanted size is rounded up to whole packets, 1000 bytes giving 6. If the tables alone
  // already reach it, no video is added and the stream may be longer than asked for.
  const long video_packets = std::max(0L, (options.bytes + 187) / 188 - eit_packets);
  const Bytes video = testing::video_packets(16);
  long video_sent = 0;
  long eit_sent = 0;
  for (const Bytes& packets : cycles) {
    for (std::size_t at = 0; at < packets.size(); at += 188) {
      write(std::string_view(reinterpret_cast<const char*>(packets.data() + at), 188));
      ++eit_sent;
      // Video up to the share due after this many table packets.
      const long due = eit_packets == 0 ? 0 : video_packets * eit_sent / eit_packets;
      while (video_sent < due) {
        // The video buffer holds 16 packets, so larger amounts go out in several writes.
        const long n = std::min<long>(16, due - video_sent);
        write(std::string_view(reinterpret_cast<const char*>(video.data()), static_cast<std::size_t>(n) * 188));
        video_sent += n;
      }
    }
  }
  stats.packets = eit_sent + video_sent;
  stats.bytes = stats.packets * 188;
  return stats;
}

}  // namespace korvan::bench
