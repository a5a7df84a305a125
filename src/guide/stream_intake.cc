/*
 * Turns transport streams into listing programmes in two stages. Reading assembles the sections of
 * two PIDs and keeps one copy of each event, a later sighting replacing an earlier one, together
 * with the raw service names. Handing over sorts the kept events by their last sighting, drops
 * past days, passes events of known channels to the listings and reports the others by service.
 * begin must come first, as it sets the day and the channel rows; events of several reads add up
 * until hand_over, which forgets them.
 */
#include "guide/stream_intake.h"

#include <algorithm>
#include <cstring>

#include "common/dates.h"
#include "common/service_key.h"
#include "guide/eit_event.h"
#include "guide/psi_sections.h"
#include "guide/ts_packet_picker.h"

namespace korvan {
namespace {

constexpr std::uint16_t kEitPid = 0x0012;
constexpr std::uint16_t kSdtPid = 0x0011;
constexpr std::uint8_t kFirstEitTable = 0x4E;
constexpr std::uint8_t kFirstScheduleTable = 0x50;
constexpr std::uint8_t kLastEitTable = 0x6F;
constexpr std::uint8_t kSdtActual = 0x42;
constexpr std::uint8_t kSdtOther = 0x46;
constexpr std::size_t kCrcSize = 4;
constexpr std::size_t kEitHeaderSize = 14;
constexpr std::size_t kEventHeaderSize = 12;
constexpr std::size_t kSdtHeaderSize = 11;
constexpr std::size_t kSdtServiceHeaderSize = 5;

std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// Byte 5 carries the current/next bit, clear in a section that is not yet in force. The callers
// check the size before they ask.
bool is_current(std::span<const std::uint8_t> section) { return (section[5] & 1) != 0; }

}  // namespace

// Lets both assemblers deliver through the one sink interface; the flag chooses which parser of
// the intake gets the section.
class StreamIntake::Sections final : public SectionSink {
 public:
  Sections(StreamIntake& intake, bool eit) : intake_(intake), eit_(eit) {}
  void section(std::span<const std::uint8_t> bytes) override {
    if (eit_) {
      intake_.eit_section(bytes);
    } else {
      intake_.sdt_section(bytes);
    }
  }

 private:
  StreamIntake& intake_;
  bool eit_;
};

StreamIntake::StreamIntake(const ChannelTable& table, const Clock& clock, UnknownChannels& unknown_channels)
    : table_(table), clock_(clock), unknown_channels_(unknown_channels) {}

void StreamIntake::begin(std::int64_t today) {
  today_ = today;
  forget_events();
  service_names_.clear();
  next_order_ = 0;
  rows_.clear();
  for (int row = kFirstChannelRow; row < table_.size(); ++row) {
    const ChannelEntry& entry = table_.row(row);
    // If two rows share a service key, the first keeps it, as try_emplace leaves an existing entry
    // alone.
    rows_.try_emplace(service_key(entry.original_network_id, entry.transport_stream_id, entry.service_id), row);
  }
}

int StreamIntake::row_of(std::uint64_t service) {
  const auto found = rows_.find(service);
  return found == rows_.end() ? kNoRow : found->second;
}

StreamCounts StreamIntake::read(ByteSource& input, const TsLayout& layout, bool large_input) {
  counts_ = StreamCounts{};
  TsPacketPicker picker(input, layout, kEitPid, kSdtPid, large_input);
  // One assembler for each PID, because continuity counters run per PID: mixed packets would look
  // like gaps and drop the sections under way.
  SectionAssembler eit;
  SectionAssembler sdt;
  Sections eit_sink(*this, true);
  Sections sdt_sink(*this, false);
  TsPacket packet;
  while (picker.next(&packet)) {
    if (packet.pid == kEitPid) {
      eit.push(packet, eit_sink);
    } else if (packet.pid == kSdtPid) {
      sdt.push(packet, sdt_sink);
    }
  }
  counts_.packets = picker.packets();
  counts_.resyncs = picker.resyncs();
  counts_.bad_crc_sections = eit.bad_crc_sections() + sdt.bad_crc_sections();
  return counts_;
}

void StreamIntake::eit_section(std::span<const std::uint8_t> s) {
  ++counts_.eit_sections;
  // Reading the first byte before the size check is possible because the assembler hands on no
  // section shorter than 12 bytes.
  const std::uint8_t table = s[0];
  if (table < kFirstEitTable || table > kLastEitTable || s.size() < kEitHeaderSize + kCrcSize || !is_current(s)) {
    return;
  }
  ++counts_.readable_sections;
  // Network, stream and service id go in the same order as for the table's rows in begin;
  // otherwise no row would be found.
  const std::uint64_t service = service_key(be16(&s[10]), be16(&s[8]), be16(&s[3]));
  const int row = row_of(service);
  // Tables 0x4E and 0x4F tell what is on now and next, those from 0x50 on the schedule. They are
  // kept apart so that hand_over can prefer the schedule's copy.
  const bool schedule = table >= kFirstScheduleTable;
  KeptEvents& kept = schedule ? schedule_ : present_following_;
  KeptTexts& texts = schedule ? schedule_texts_ : present_following_texts_;
  const std::size_t end = s.size() - kCrcSize;
  for (std::size_t at = kEitHeaderSize; at + kEventHeaderSize <= end;) {
    const std::uint8_t* event = &s[at];
    const std::size_t loop_length = static_cast<std::size_t>(event[10] & 0x0F) << 8 | event[11];
    // An event that would reach into the CRC ends the section; the events before it stay.
    if (at + kEventHeaderSize + loop_length > end) break;
    // Moved on before the start is checked, so that skipping an event below cannot repeat it
    // forever.
    at += kEventHeaderSize + loop_length;
    // An event without a readable start is no event; it replaces none.
    std::int64_t instant = 0;
    if (!eit_start_instant(event + 2, &instant)) continue;
    // The service's 48 bits stand above the 16 of the event id; hand_over gets the service back by
    // shifting right by 16.
    KeptEvents::Event& k = kept.find_or_add(service << 16 | be16(event));
    // A repeated event takes a new number too, and so moves to its latest place in the stream.
    k.order = next_order_++;
    k.start = instant;
    std::memcpy(k.duration.data(), event + 7, k.duration.size());
    k.row = row;
    // Texts go in step with the events, which are only added at the end.
    const std::size_t index = kept.index_of(k);
    // The index equals the number of text entries just when find_or_add has appended an event:
    // with three events held, a new one has index 3 while of_event still has three entries.
    const bool added = index == texts.of_event.size();
    if (added) {
      texts.of_event.push_back(row == kNoRow ? KeptTexts::kNone : static_cast<std::uint32_t>(texts.texts.size()));
      if (row != kNoRow) texts.texts.emplace_back();
    }
    // The descriptors of services without a row are never read.
    if (row != kNoRow && (kept.set_loop(k, {event + kEventHeaderSize, loop_length}) || added)) {
      event_reader_.read(kept.loop_of(k), texts.of(index));
    }
  }
}

void StreamIntake::sdt_section(std::span<const std::uint8_t> s) {
  if ((s[0] != kSdtActual && s[0] != kSdtOther) || s.size() < kSdtHeaderSize + kCrcSize || !is_current(s)) return;
  const std::uint16_t stream = be16(&s[3]);
  const std::uint16_t network = be16(&s[8]);
  const std::size_t end = s.size() - kCrcSize;
  for (std::size_t at = kSdtHeaderSize; at + kSdtServiceHeaderSize <= end;) {
    const std::uint16_t service = be16(&s[at]);
    const std::size_t loop_length = static_cast<std::size_t>(s[at + 3] & 0x0F) << 8 | s[at + 4];
    at += kSdtServiceHeaderSize;
    if (at + loop_length > end) break;
    // The two header bytes are checked to lie within the loop before the length byte is used. A
    // descriptor that runs past the end stops the walk.
    for (std::size_t d = at; d + 2 <= at + loop_length && d + 2 + s[d + 1] <= at + loop_length; d += 2 + s[d + 1]) {
      if (s[d] != kServiceDescriptorTag) continue;
      // The descriptor is kept undecoded with its tag and length, 12 bytes for a length of 10, and
      // a later one replaces it. Only report_unknown decodes names, for the services it lists.
      service_names_[service_key(network, stream, service)].assign(reinterpret_cast<const char*>(&s[d]),
                                                                   2 + std::size_t{s[d + 1]});
    }
    at += loop_length;
  }
}

void StreamIntake::hand_over(ListingIntake& listings) {
  // In stream order of the copies kept; every sighting has its own place.
  struct Taken {
    std::uint64_t order;
    const KeptEvents::Event* event;
    EitEventTexts* texts;
  };
  // The entries point into the kept events and texts, so nothing may be added to or cleared from
  // those until the loop below is done.
  std::vector<Taken> events;
  events.reserve(schedule_.events().size() + present_following_.events().size());
  for (std::size_t i = 0; i < schedule_.events().size(); ++i) {
    const KeptEvents::Event& e = schedule_.events()[i];
    events.push_back(Taken{e.order, &e, schedule_texts_.of(i)});
  }
  for (std::size_t i = 0; i < present_following_.events().size(); ++i) {
    const KeptEvents::Event& e = present_following_.events()[i];
    // A present/following event counts only where the schedule has none with the same service and
    // event id.
    if (schedule_.find(e.key) == nullptr) events.push_back(Taken{e.order, &e, present_following_texts_.of(i)});
  }
  std::sort(events.begin(), events.end(), [](const Taken& a, const Taken& b) { return a.order < b.order; });

  listings.expect(events.size());

  // Services without a row, in the order first seen, and their events.
  std::vector<std::pair<std::uint64_t, long>> unknown;
  std::unordered_map<std::uint64_t, std::size_t> unknown_index;
  const HourlyZone zone(clock_.zone());
  for (const auto& [order, kept, texts] : events) {
    const std::uint64_t key = kept->key;
    const std::int64_t instant = kept->start;
    LocalDateTime local;
    if (!zone.to_local(instant, &local)) continue;
    // The day is the local one: in a zone one hour ahead, 23:30 UTC already belongs to the next
    // day, at 00:30.
    const std::int64_t day = modified_julian_date(local.year, local.month, local.day);
    if (day < today_) continue;
    // Must come before any use of texts, since events without a row were given none. Standing
    // ahead of takes_day, it also counts unknown events on days the listings would refuse.
    if (kept->row == kNoRow) {
      // The size offered is the position the service gets if it is new; a known service keeps its
      // own.
      const auto [slot, added] = unknown_index.try_emplace(key >> 16, unknown.size());
      if (added) unknown.emplace_back(key >> 16, 0);
      ++unknown[slot->second].second;
      continue;
    }
    if (!listings.takes_day(static_cast<std::int32_t>(day))) continue;
    ListingProgramme p;
    p.instant = instant;
    p.day = static_cast<std::int32_t>(day);
    p.hour = static_cast<std::uint8_t>(local.hour);
    p.minute = static_cast<std::uint8_t>(local.minute);
    p.channel_row = kept->row;
    const DurationBytes length = eit_duration(kept->duration.data());
    p.duration_hours = length.hours;
    p.duration_minutes = length.minutes;
    p.genre = texts->genre;
    p.av_flags = texts->av_flags;
    // The texts are moved out, which leaves the kept events unfit for a second pass; they are
    // forgotten after the loop.
    p.title = std::move(texts->title);
    p.subtitle = std::move(texts->subtitle);
    p.description = std::move(texts->description);
    listings.hold_described(std::move(p));
  }
  report_unknown(unknown);
  forget_events();
}

void StreamIntake::forget_events() {
  schedule_.clear();
  present_following_.clear();
  // Texts must be emptied together with their events, because eit_section recognises a new event
  // by comparing their counts.
  schedule_texts_ = KeptTexts();
  present_following_texts_ = KeptTexts();
}

void StreamIntake::report_unknown(const std::vector<std::pair<std::uint64_t, long>>& services) {
  for (const auto& [service, events] : services) {
    // The casts cut 16 bits each from the key: 0x000100020003 gives service 3, stream 2 and
    // network 1.
    const auto sid = static_cast<std::uint16_t>(service);
    const auto tsid = static_cast<std::uint16_t>(service >> 16);
    const auto onid = static_cast<std::uint16_t>(service >> 32);
    std::string name;
    const auto found = service_names_.find(service);
    if (found != service_names_.end()) {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(found->second.data());
      service_descriptor_name({bytes, found->second.size()}, &name);
    }
    // Reached both when no descriptor was seen and when its name came out empty; service 3 is then
    // called "Dienst 3".
    if (name.empty()) name = "Dienst " + std::to_string(sid);
    unknown_channels_.add_service(name, std::to_string(sid) + "," + std::to_string(tsid) + "," + std::to_string(onid),
                                  events);
  }
}

}  // namespace korvan
