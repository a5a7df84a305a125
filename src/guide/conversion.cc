#include "guide/conversion.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/heap_pages.h"
#include "common/input_file.h"
#include "guide/air_times.h"
#include "guide/guide_input.h"
#include "guide/xmltv_reader.h"
#include "guide/xmltv_time.h"
#include "guide/movieguide_lines.h"
#include "image/byte_layout.h"
#include "image/event_order.h"
#include "image/records.h"

namespace korvan {
namespace {

constexpr std::string_view kTvgenialMarker = "TVgenial ";
// A programme has at most one event per air-time item, and an item takes
// more than one byte of its line.
constexpr std::size_t kMaxEventsPerProgramme = kGuideLinePiece;
// A network header with this original network id reads as the index's end
// marker, so the receiver would lose every network behind it: a channel
// row with this id keeps its place in the table but stores no events.
constexpr std::uint16_t kEndMarkerNetwork = 0xFFFF;

// From this size of guide text on, the stores fill enough to be worth huge
// pages (measured: a guide of 0.7 MB converts faster with them, the worked
// example slower).
constexpr std::uintmax_t kLargeGuideBytes = 256 * 1024;
// What a large listing's held programmes take of the heap, about.
constexpr std::size_t kListingHeapStep = std::size_t{32} << 20;

// Size of a guide file, 0 when it has none (no name, not there, no size).
std::uintmax_t guide_bytes(const std::string& path) {
  if (path.empty()) return 0;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

// Writes `value` in decimal as printf's %hd does; returns the end.
char* put_decimal(char* out, std::int16_t value) {
  int v = value;
  if (v < 0) *out++ = '-';
  unsigned magnitude = static_cast<unsigned>(v < 0 ? -v : v);
  char digits[8];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}


}  // namespace

Conversion::Conversion(const ChannelTable& table, const Clock& clock, Console& console, Algorithms algorithms)
    : table_(table),
      clock_(clock),
      console_(console),
      algorithms_(algorithms),
      day_scratch_(new std::uint16_t[kMaxEventsPerProgramme]),
      listing_channels_(table),
      schedule_(table) {
  draft_.channel_line.reserve(kGuideLinePiece);
}

ConversionOutcome Conversion::convert_guides(const std::string& first_path, const std::string& second_path,
                                             const ImagePaths& paths) {
  bool begun = false;
  bool listings_held = false;
  std::string stopped_file;
  for (const std::string* path : {&first_path, &second_path}) {
    if (path->empty()) break;
    GuideInput input;
    // A missing second file drops what the first gave: no image at all.
    if (!open_guide_input(*path, &input)) {
      console_.print("\n Fehler: Datei '%s' nicht gefunden!\n", path->c_str());
      return ConversionOutcome::guide_missing;
    }
    if (!begun) {
      begin();
      if (guide_bytes(first_path) + guide_bytes(second_path) >= kLargeGuideBytes) stores_.prefer_huge_pages();
    }
    begun = true;
    if (input.packing_failed()) {
      refuse_file(*path, XmltvError{0, 0, kXmltvBrokenPacking});
      return ConversionOutcome::guide_refused;
    }
    if (input.kind == GuideKind::listing) {
      // Its programmes and texts stay on the heap until every listing is read.
      if (guide_bytes(*path) >= kLargeGuideBytes) prefer_huge_heap_pages(kListingHeapStep);
      if (!read_listing(*input.source, *path)) return ConversionOutcome::guide_refused;
      listings_held = true;
      continue;
    }
    // The listings read so far take their place before this guide text.
    if (listings_held) {
      listings_held = false;
      if (!commit_listings()) break;
    }
    if (input.utf8_text) {
      console_.note("Hinweis: '" + *path + "' ist in UTF-8 gespeichert und wird nach Windows-1252 umgesetzt.\n");
    }
    std::unique_ptr<LineReader> reader = input.file ? std::make_unique<LineReader>(input.file.get())
                                                    : std::make_unique<LineReader>(*input.source);
    const bool go_on = read_guide(*reader);
    if (input.source != nullptr && input.source->failed()) {
      refuse_file(*path, XmltvError{0, 0, kXmltvBrokenPacking});
      return ConversionOutcome::guide_refused;
    }
    if (!go_on) {
      stopped_file = *path;
      break;
    }
  }
  if (listings_held) commit_listings();
  const ImageOutcome image = build_image(stores_, paths, console_);
  report_left_out(stopped_file);
  switch (image) {
    case ImageOutcome::written:
      return ConversionOutcome::image_written;
    case ImageOutcome::not_written:
      return ConversionOutcome::image_not_written;
    case ImageOutcome::no_event:
      break;
  }
  report_no_event();
  return ConversionOutcome::no_event;
}

ComposedImage Conversion::compose_and_report(const std::string& stopped_guide) {
  const ComposedImage image = compose_image(stores_);
  // An image with an event is written, with its description terminator.
  const bool written = stores_.event_count > 0;
  print_summary(stores_, image, image.description_size + (written ? kDescriptionTerminatorSize : 0), console_);
  report_left_out(stopped_guide);
  if (!written) report_no_event();
  return image;
}

void Conversion::report_left_out(const std::string& stopped_file) {
  console_.note(unknown_channels_.report());
  if (capacity_stop_line_ > 0) {
    // Plain ASCII around the file name, which is shown as received.
    console_.note_as_received("Das Abbild ist voll: das Lesen endete in '" + stopped_file + "' bei Zeile " +
                  std::to_string(capacity_stop_line_) + "; was danach kommt, fehlt im Abbild.\n");
  }
  report_listings();
}

void Conversion::report_no_event() {
  console_.err("Keine Sendung ab heute gefunden, es wurde kein Abbild erstellt; ein vorhandenes bleibt "
               "unveraendert.\n");
  if (clues_.utf8.looks_like_utf8()) {
    console_.note("Die Datei sieht nach UTF-8 aus; erwartet wird der Windows-Zeichensatz (ANSI, Windows-1252).\n");
  }
  if (clues_.channel_lines == 0) {
    console_.note("Keine Zeile nennt einen Sender der Sendertabelle (eingebaut oder sender.txt).\n");
  } else if (clues_.past_air_times > 0) {
    char today[8];
    std::snprintf(today, sizeof today, "%02d.%02d.", today_.day % 100, today_.month % 100);
    console_.note(std::string("Alle Sendezeiten liegen vor dem heutigen Tag (") + today + ").\n");
  }
}

void Conversion::begin() {
  // Everything an earlier conversion on this context left behind goes: the
  // stores, the indexes into them, and the programme and TVgenial date
  // being read.
  stores_.clear();
  repeats_ = RepeatIndex();
  groups_ = GroupSizes();
  draft_.programme.clear();
  draft_.block_flags = 0;
  draft_.channel_line.clear();
  draft_.channel_row = kNoRow;
  tvgenial_ = TvgenialState();
  unknown_channels_.clear();
  capacity_stop_line_ = 0;
  clues_ = NoEventClues{};
  schedule_.clear();
  unreadable_times_ = 0;
  empty_titles_ = 0;
  listings_read_as_utc_.clear();
  std::uint16_t day_number = compute_today(clock_, &today_);
  const CalendarDate today = clock_.local_date();
  today_date_ = modified_julian_date(today.year, today.month, today.day);
  console_.print("\nheute=%4hX", static_cast<unsigned short>(day_number));
  for (int row = kFirstChannelRow; row < table_.size(); ++row) {
    if (table_.row(row).original_network_id != kEndMarkerNetwork) continue;
    console_.note("\nsender.txt Zeile " + std::to_string(row - kFirstChannelRow + 1) + " (\"" + table_.row(row).name +
                  "\"): Netzkennung 65535 ist die Endmarke des Index, fuer diesen Sender werden keine Sendungen "
                  "gespeichert.\n");
  }
}

bool Conversion::read_guide(LineReader& reader) {
  current_ = &reader;
  tvgenial_mode_ = false;
  long line_number = 0;
  std::string_view raw;
  bool go_on = true;
  while (go_on && reader.next(&raw)) {
    ++line_number;
    std::string_view line = trim_line_end(raw);
    if (line.empty()) continue;
    clues_.utf8.look_at(line);
    if (line_number == 1 && line.starts_with(kTvgenialMarker)) tvgenial_mode_ = true;
    // TVgenial lines are not classified by the table.
    go_on = handle_line(tvgenial_mode_ ? kNoRow : table_.line_key_row(line), line) == Capacity::room_left;
  }
  // The line at which the stop came: the description line that completed
  // the programme that did not fit.
  if (!go_on) capacity_stop_line_ = reader.line_number();
  current_ = nullptr;
  return go_on;
}

Conversion::Capacity Conversion::handle_line(int row_number, std::string_view line) {
  if (tvgenial_mode_) {
    draft_.channel_line.clear();
    if (handle_tvgenial_line(line, table_, tvgenial_, draft_)) {
      ++clues_.channel_lines;
      return read_description();
    }
    // A programme line of a channel that no row names.
    if (draft_.channel_row == kNoRow && draft_.channel_line.size() > 2) {
      const std::string_view name(draft_.channel_line);
      unknown_channels_.add_programme(name.substr(0, name.size() - 2));
    }
    return Capacity::room_left;
  }
  switch (row_number) {
    case kTitleRow:
      handle_title_line(line, table_.row(kTitleRow).name.size(), draft_);
      break;
    case kEpisodeRow:
      handle_episode_line(line, draft_, console_);
      break;
    case kCountryRow:
      break;
    case kFormatRow:
      handle_format_line(line, draft_.programme);
      break;
    case kCastRow:
      return read_description();
    case kNoRow:
      if (std::string_view unknown = air_time_line_channel(line); !unknown.empty()) {
        unknown_channels_.add_programme(unknown);
      }
      draft_.programme.description.assign(line.substr(0, kMaxDescriptionLength));
      break;
    default:
      ++clues_.channel_lines;
      draft_.block_flags |= kSeenChannel;
      draft_.channel_line.assign(line);
      draft_.channel_row = row_number;
      break;
  }
  return Capacity::room_left;
}

Conversion::Capacity Conversion::read_description() {
  // The line after a cast line (or a TVgenial programme line) is the
  // description, whatever it looks like. At the end of the file the
  // description is empty.
  ProgrammeState& programme = draft_.programme;
  std::string_view raw;
  if (current_ != nullptr && current_->next(&raw)) {
    programme.description.assign(trim_line_end(raw.substr(0, kMaxDescriptionLength)));
  } else {
    programme.description.clear();
  }
  if (draft_.block_flags == kProgrammeComplete) {
    if (tvgenial_mode_) {
      split_tvgenial_description(
          programme, algorithms_ == Algorithms::fast ? GenreSearch::one_pass : GenreSearch::name_by_name);
    }
    if (commit_programme() == Capacity::image_full) return Capacity::image_full;
  }
  draft_.block_flags = 0;
  return Capacity::room_left;
}

std::int32_t Conversion::find_repeat(const TitleKey& key) const {
  const std::uint8_t* pool = stores_.title_pool;
  if (algorithms_ == Algorithms::fast) return repeats_.find(key, pool);
  for (std::int32_t i = 0; i < stores_.event_count; ++i) {
    std::int32_t offset = stores_.events[i].title_offset;
    if (title_record_matches(pool + offset, key)) return offset;
  }
  return -1;
}

std::int32_t Conversion::exact_index_size() {
  if (algorithms_ == Algorithms::fast) return groups_.index_size(stores_.event_count);
  sort_events(stores_.events, stores_.event_count, stores_.sort_keys());
  return compute_index_size(stores_.events, stores_.event_count);
}

std::int32_t Conversion::collect_events(std::int32_t title_offset) {
  if (listing_ != nullptr) {
    // A listing programme has one air time, its local start.
    if (stores_.event_count >= MAX_EVENTS) return -1;
    const ChannelEntry& channel = table_.row(listing_->channel_row);
    EventEntry& e = stores_.events[stores_.event_count];
    e = EventEntry{};
    e.service_id = channel.service_id;
    e.transport_stream_id = channel.transport_stream_id;
    e.original_network_id = channel.original_network_id;
    e.day_number = static_cast<std::uint16_t>(listing_->day);
    e.hour = listing_->hour;
    e.minute = listing_->minute;
    e.av_flags = listing_->av_flags;
    e.title_offset = title_offset;
    return 1;
  }
  std::string_view text;
  char tvgenial_item[64];
  // Without a negative value the TVgenial item's text has no hyphen and
  // reads back as its four values: the list is that one item, which is then
  // taken as it is, without the text.
  const bool tvgenial_usual = tvgenial_mode_ && tvgenial_.header_day >= 0 && tvgenial_.header_month >= 0 &&
                              tvgenial_.start_hour >= 0 && tvgenial_.start_minute >= 0;
  if (!tvgenial_mode_) {
    const std::string& name = table_.row(draft_.channel_row).name;
    text = std::string_view(draft_.channel_line).substr(std::min(name.size(), draft_.channel_line.size()));
  } else if (!tvgenial_usual) {
    // A TVgenial air time is the list of one item "%hd.%hd./%hd:%hd" of the
    // header date and start, read like a Movieguide channel line: one
    // reading and one set of rules for both formats. With a negative value
    // the text is what decides (the value keeps its sign, and its hyphen
    // then ends the list), so such an item goes through the text.
    char* end = put_decimal(tvgenial_item, tvgenial_.header_day);
    *end++ = '.';
    end = put_decimal(end, tvgenial_.header_month);
    *end++ = '.';
    *end++ = '/';
    end = put_decimal(end, tvgenial_.start_hour);
    *end++ = ':';
    end = put_decimal(end, tvgenial_.start_minute);
    text = std::string_view(tvgenial_item, static_cast<size_t>(end - tvgenial_item));
  }

  const ChannelEntry& channel = table_.row(draft_.channel_row);
  if (channel.original_network_id == kEndMarkerNetwork) return 0;
  const int today_key = today_.month * 32 + today_.day;
  std::int32_t made = 0;
  bool overflow = false;
  EventEntry* next = stores_.events + stores_.event_count;
  auto store = [&](const AirTime& item) {
    int month = item.month;
    if (today_.month == 12 && month == 1) month = 13;
    if (month < 1 || month > 13 || item.day < 1 || item.day > 31) return;
    // An hour or minute outside the clock has no BCD byte in the index.
    if (item.hour < 0 || item.hour > 23 || item.minute < 0 || item.minute > 59) return;
    if (month * 32 + item.day < today_key) {
      ++clues_.past_air_times;
      return;
    }
    if (overflow || stores_.event_count + made >= MAX_EVENTS ||
        static_cast<std::size_t>(made) >= kMaxEventsPerProgramme) {
      overflow = true;
      return;
    }
    EventEntry& e = next[made++];
    e = EventEntry{};
    e.service_id = channel.service_id;
    e.transport_stream_id = channel.transport_stream_id;
    e.original_network_id = channel.original_network_id;
    e.day_number = compute_day_number(clock_, static_cast<std::uint16_t>(item.day),
                                      static_cast<std::uint16_t>(month));
    e.hour = static_cast<std::uint8_t>(item.hour);
    e.minute = static_cast<std::uint8_t>(item.minute);
    e.av_flags = draft_.programme.av_flags;
    e.title_offset = title_offset;
  };
  if (tvgenial_usual) {
    store(AirTime{tvgenial_.header_day, tvgenial_.header_month, tvgenial_.start_hour, tvgenial_.start_minute});
  } else {
    for_each_air_time(text, store);
  }
  return overflow ? -1 : made;
}

Conversion::Capacity Conversion::commit_programme() {
  ProgrammeState& p = draft_.programme;
  if (p.subtitle == p.title) p.subtitle.clear();
  const TitleKey key{p.genre, p.duration_hours, p.duration_minutes, p.title, p.subtitle};

  std::int32_t title_offset = stores_.title_pool_length;
  const std::int32_t repeat_of = find_repeat(key);
  const bool is_repeat = repeat_of >= 0;
  if (is_repeat) {
    title_offset = repeat_of;
    ++stores_.repeat_count;
  }

  // Capacity: title records plus index must fit. Only when the quick
  // estimate fails is the index measured exactly. A new record takes at
  // most 6 bytes besides its texts: three leading bytes, two NULs, a pad.
  const std::int32_t needed = stores_.title_pool_length + static_cast<std::int32_t>(p.title.size()) +
                              static_cast<std::int32_t>(p.subtitle.size()) + 6;
  if (needed + (stores_.event_count + 1) * kEstimatedIndexBytesPerEvent > TITLE_INDEX_CAPACITY &&
      needed + exact_index_size() > TITLE_INDEX_CAPACITY - kCapacityReserve) {
    return Capacity::image_full;
  }

  const std::int32_t made = collect_events(title_offset);
  if (made < 0) return Capacity::image_full;
  if (made > 0) {
    EventEntry* added = stores_.events + stores_.event_count;
    // A group body beyond 65535 words cannot be expressed in the index:
    // treat it as the end of the capacity.
    if (!groups_.fits(added, made, day_scratch_.get())) return Capacity::image_full;
    groups_.add(added, made);
    stores_.event_count += made;
  }
  if (is_repeat || made == 0) return Capacity::room_left;

  std::uint8_t* record = stores_.title_pool + stores_.title_pool_length;
  encode_title_record(key, record);
  repeats_.insert(key, title_offset);
  stores_.title_pool_length += title_record_length(key);
  console_.print("\rKonvertiere... %ld", static_cast<long>(stores_.event_count));

  const int length = description_record_length(p.description.size());
  if (length > 6 && stores_.description_pool_length + length < DESCRIPTION_LIMIT) {
    encode_description_record(p.description, title_offset,
                              stores_.description_pool + stores_.description_pool_length);
    stores_.description_pool_length += length;
  }
  return Capacity::room_left;
}

class Conversion::ListingCollector final : public XmltvHandler {
 public:
  explicit ListingCollector(Conversion& conversion) : conversion_(conversion) {}
  void channel(const XmltvChannel& channel) override { conversion_.listing_channels_.define(channel); }
  XmltvParts parts_needed(const XmltvProgramme& heading) override { return conversion_.begin_listing_programme(heading); }
  void programme(const XmltvProgramme& programme) override { conversion_.take_listing_programme(programme); }

 private:
  Conversion& conversion_;
};

void Conversion::refuse_file(const std::string& path, const XmltvError& error) {
  console_.print("\n Fehler: XMLTV-Datei '%s', Zeile %lu, Spalte %lu: %.*s\n", path.c_str(), error.line, error.column,
                 static_cast<int>(error.reason.size()), error.reason.data());
}

bool Conversion::read_listing(ByteSource& input, const std::string& path) {
  listing_without_zone_ = false;
  ListingCollector collector(*this);
  XmltvError error;
  if (!read_xmltv(input, collector, &error)) {
    refuse_file(path, error);
    return false;
  }
  if (listing_without_zone_) listings_read_as_utc_.push_back(path);
  return true;
}

XmltvParts Conversion::begin_listing_programme(const XmltvProgramme& heading) {
  ListingDraft& draft = listing_draft_;
  draft.row = listing_channels_.channel_row_of(heading.channel);
  if (draft.row == kNoRow) return XmltvParts::nothing;
  draft.readable = map_listing_start(heading, clock_.zone(), &draft.programme, &draft.without_zone);
  if (!draft.readable) return XmltvParts::nothing;
  // A programme before Today or of a refused day is only counted when its
  // title is empty.
  if (draft.programme.day < today_date_ || !schedule_.takes_day(draft.programme.day)) return XmltvParts::title;
  return XmltvParts::all;
}

void Conversion::take_listing_programme(const XmltvProgramme& programme) {
  ListingDraft& draft = listing_draft_;
  if (draft.row == kNoRow) {
    unknown_channels_.add_programme(listing_channels_.report_name(programme.channel), programme.channel);
    return;
  }
  if (!draft.readable) {
    ++unreadable_times_;
    return;
  }
  switch (map_listing_rest(programme, draft.row, today_date_, &draft.programme)) {
    case ListingVerdict::taken:
      schedule_.add(std::move(draft.programme), listing_description(programme));
      break;
    case ListingVerdict::unreadable_time:
      break;
    case ListingVerdict::empty_title:
      ++empty_titles_;
      break;
    case ListingVerdict::before_today:
      break;
  }
  if (draft.without_zone) listing_without_zone_ = true;
}

void Conversion::mark_day(DayMark* mark) const {
  mark->event_count = stores_.event_count;
  mark->title_pool_length = stores_.title_pool_length;
  mark->description_pool_length = stores_.description_pool_length;
  mark->repeat_count = stores_.repeat_count;
  // The reference measuring sorts the stored events in place.
  if (algorithms_ == Algorithms::reference) {
    mark->events.assign(stores_.events, stores_.events + stores_.event_count);
  }
}

void Conversion::return_to(const DayMark& mark) {
  if (algorithms_ == Algorithms::reference) std::copy(mark.events.begin(), mark.events.end(), stores_.events);
  stores_.event_count = mark.event_count;
  stores_.title_pool_length = mark.title_pool_length;
  stores_.description_pool_length = mark.description_pool_length;
  stores_.repeat_count = mark.repeat_count;
  // The indexes are built anew from what the stores hold.
  repeats_ = RepeatIndex();
  for (std::int32_t offset = 0; offset < stores_.title_pool_length;) {
    const TitleKey key = title_record_key(stores_.title_pool + offset);
    repeats_.insert(key, offset);
    offset += title_record_length(key);
  }
  groups_ = GroupSizes();
  groups_.add(stores_.events, stores_.event_count);
}

bool Conversion::commit_listings() {
  std::vector<ListingProgramme>& programmes = schedule_.commit_order();
  bool go_on = true;
  DayMark mark;
  std::int32_t day = 0;
  std::int32_t last_whole_day = 0;
  for (std::size_t i = 0; i < programmes.size(); ++i) {
    ListingProgramme& p = programmes[i];
    if (i == 0 || p.day != day) {
      if (i != 0) last_whole_day = day;
      day = p.day;
      mark_day(&mark);
    }
    ProgrammeState& state = draft_.programme;
    state.duration_hours = p.duration_hours;
    state.duration_minutes = p.duration_minutes;
    state.genre = p.genre;
    state.av_flags = p.av_flags;
    // The texts are needed once: taken over, not copied.
    state.title.swap(p.title);
    state.subtitle.swap(p.subtitle);
    state.description.swap(p.description);
    draft_.channel_row = p.channel_row;
    listing_ = &p;
    const Capacity committed = commit_programme();
    listing_ = nullptr;
    if (committed == Capacity::room_left) continue;
    go_on = false;
    const CivilDate stop_day = civil_from_days(day - 40587);
    if (p.day != programmes[0].day) {
      return_to(mark);
      const CivilDate held = civil_from_days(last_whole_day - 40587);
      char text[160];
      std::snprintf(text, sizeof text,
                    "\nDas Abbild ist voll: es enth\xE4lt die Sendungen bis einschlie\xDFlich %02d.%02d.%04lld.\n",
                    held.day, held.month, static_cast<long long>(held.year));
      console_.note(text);
    } else {
      char text[160];
      std::snprintf(text, sizeof text, "\nDas Abbild ist voll: es enth\xE4lt vom %02d.%02d.%04lld nur einen Teil.\n",
                    stop_day.day, stop_day.month, static_cast<long long>(stop_day.year));
      console_.note(text);
    }
    break;
  }
  schedule_.clear();
  return go_on;
}

void Conversion::report_listings() {
  std::string report;
  char text[200];
  if (unreadable_times_ > 0 || empty_titles_ > 0) {
    std::snprintf(text, sizeof text,
                  "XMLTV: %ld Sendungen mit unlesbarer Zeit und %ld ohne Titel ausgelassen.\n", unreadable_times_,
                  empty_titles_);
    report += text;
  }
  for (const std::string& path : listings_read_as_utc_) {
    report += "XMLTV: '" + path + "' nennt keine Zeitzone; die Zeiten wurden als UTC gelesen.\n";
  }
  if (!report.empty()) console_.note(report);
}

}  // namespace korvan
