#include "guide/text_guide_intake.h"

#include "guide/air_times.h"
#include "guide/movieguide_lines.h"

#if defined(__GNUC__)
#define KORVAN_ALWAYS_INLINE __attribute__((always_inline))
#else
#define KORVAN_ALWAYS_INLINE
#endif

namespace korvan {
namespace {

constexpr std::string_view kTvgenialMarker = "TVgenial ";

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

TextGuideIntake::TextGuideIntake(const ChannelTable& table, Console& console,
                                 ProgrammeCommit& commit, UnknownChannels& unknown_channels, Algorithms algorithms)
    : table_(table),
      console_(console),
      commit_(commit),
      unknown_channels_(unknown_channels),
      algorithms_(algorithms) {
  draft_.channel_line.reserve(kGuideLinePiece);
}

void TextGuideIntake::begin(const Today& today) {
  today_ = today;
  day_numbers_ = YearDayNumbers(today.year);
  draft_.programme.clear();
  draft_.block_flags = 0;
  draft_.channel_line.clear();
  draft_.channel_row = kNoRow;
  tvgenial_ = TvgenialState();
  clues_ = TextGuideClues{};
  capacity_stop_line_ = 0;
}

bool TextGuideIntake::read(LineReader& reader) {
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

Capacity TextGuideIntake::handle_line(int row_number, std::string_view line) {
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

Capacity TextGuideIntake::read_description() {
  // The line after a cast line (or a TVgenial programme line) is the
  // description, whatever it looks like. At the end of the file the
  // description is empty.
  ProgrammeState& programme = draft_.programme;
  std::string_view raw;
  // A view of the line, which stays in the reader's buffer until the next
  // line is read: the commit below takes it from there.
  programme.description = {};
  if (current_ != nullptr && current_->next(&raw)) {
    programme.description = trim_line_end(raw.substr(0, kMaxDescriptionLength));
  }
  Capacity capacity = Capacity::room_left;
  if (draft_.block_flags == kProgrammeComplete) {
    if (tvgenial_mode_) {
      programme.description = split_tvgenial_description(
          programme.description, programme,
          algorithms_ == Algorithms::fast ? GenreSearch::one_pass : GenreSearch::name_by_name);
    }
    // The programme and its air times are finished; the commit decides
    // whether they fit.
    const ChannelEntry& channel = table_.row(draft_.channel_row);
    collect_air_times();
    capacity = commit_.commit(programme, channel, air_times_);
  }
  programme.description = {};
  if (capacity == Capacity::image_full) return capacity;
  draft_.block_flags = 0;
  return Capacity::room_left;
}

void TextGuideIntake::collect_air_times() {
  air_times_.clear();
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

  // A channel whose events cannot be stored has no air times to count.
  if (!ProgrammeCommit::stores_events_of(table_.row(draft_.channel_row))) return;
  const int today_key = today_.month * 32 + today_.day;
  bool past = false;
  // Run for every air time of the guide: kept in line with the loop.
  auto store = [&](const AirTime& item) KORVAN_ALWAYS_INLINE {
    int month = item.month;
    if (today_.month == 12 && month == 1) month = 13;
    if (month < 1 || month > 13 || item.day < 1 || item.day > 31) return;
    // An hour or minute outside the clock has no BCD byte in the index.
    if (item.hour < 0 || item.hour > 23 || item.minute < 0 || item.minute > 59) return;
    if (month * 32 + item.day < today_key) {
      past = true;
      return;
    }
    air_times_.push_back(AirSlot{day_numbers_.of(static_cast<std::uint16_t>(item.day), static_cast<std::uint16_t>(month)),
                                 static_cast<std::uint8_t>(item.hour), static_cast<std::uint8_t>(item.minute)});
  };
  if (tvgenial_usual) {
    store(AirTime{tvgenial_.header_day, tvgenial_.header_month, tvgenial_.start_hour, tvgenial_.start_minute});
  } else {
    for_each_air_time(text, store);
  }
  if (past) ++clues_.past_programmes;
}

}  // namespace korvan
