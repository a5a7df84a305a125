#include "guide/tvgenial_lines.h"

#include <array>

#include "common/c_scan.h"
#include "guide/duration.h"

namespace korvan {
namespace {

constexpr std::string_view WEEKDAY_NAMES[] = {
    "Montag ", "Dienstag ", "Mittwoch ", "Donnerstag ", "Freitag ", "Sonnabend ", "Sonntag ", "Samstag ",
};

// The bytes that begin a weekday name.
constexpr std::array<bool, 256> kWeekdayFirstBytes = [] {
  std::array<bool, 256> first{};
  for (std::string_view name : WEEKDAY_NAMES) first[static_cast<unsigned char>(name.front())] = true;
  return first;
}();

// The first TAB of a programme line is looked for from this offset on.
constexpr std::size_t kFirstTabOffset = 9;
constexpr std::size_t kMaxChannelField = 254;
// Descriptions shorter than this become the subtitle alone.
constexpr std::size_t kShortDescription = 32;
constexpr std::size_t kSubtitleHead = 33;
constexpr std::string_view kSubtitleSeparator = ",  ";

}  // namespace

bool parse_date_header(std::string_view line, TvgenialState& state) {
  // Most lines are programme lines, which begin with a digit: one look at
  // the first byte turns them away.
  if (line.empty() || !kWeekdayFirstBytes[static_cast<unsigned char>(line.front())]) return false;
  for (std::string_view name : WEEKDAY_NAMES) {
    // Most lines are programme lines, which begin with a digit: the first
    // byte turns them away before a comparison of the whole name.
    if (line.empty() || line.front() != name.front() || !line.starts_with(name)) continue;
    std::uint16_t dm[2] = {0, 0};
    if (scan_c(line.substr(name.size()), "%hd.%hd.", dm) != 2) continue;
    auto day = static_cast<std::int16_t>(dm[0]);
    auto month = static_cast<std::int16_t>(dm[1]);
    if (day < 1 || day > 31 || month < 1 || month > 12) continue;
    state.header_day = day;
    state.header_month = month;
    return true;
  }
  return false;
}

bool split_programme_line(std::string_view line, ProgrammeLine* parts) {
  std::uint16_t times[4] = {0, 0, 0, 0};
  if (scan_time_span(line, times) != 4) return false;
  size_t first_tab = line.size() > kFirstTabOffset ? line.find('\t', kFirstTabOffset) : std::string_view::npos;
  if (first_tab == std::string_view::npos) return false;
  size_t field_start = first_tab + 1;
  size_t field_end = line.find('\t', field_start);
  if (field_end == std::string_view::npos) return false;
  size_t title_start = field_end + 1;
  if (size_t column_end = line.find('\t', title_start); column_end != std::string_view::npos) {
    title_start = column_end + 1;
  }
  parts->start_hour = static_cast<std::int16_t>(times[0]);
  parts->start_minute = static_cast<std::int16_t>(times[1]);
  parts->end_hour = static_cast<std::int16_t>(times[2]);
  parts->end_minute = static_cast<std::int16_t>(times[3]);
  std::string_view field = line.substr(field_start, std::min(field_end - field_start, kMaxChannelField));
  parts->channel = trim_trailing_blanks(field);
  parts->title = line.substr(title_start);
  return true;
}

bool handle_tvgenial_line(std::string_view line, const ChannelTable& table, TvgenialState& state,
                          ProgrammeDraft& draft) {
  if (parse_date_header(line, state)) return false;
  ProgrammeState& programme = draft.programme;
  programme.clear();
  draft.block_flags = 0;

  ProgrammeLine parts;
  if (!split_programme_line(line, &parts)) return false;
  draft.channel_line.assign(parts.channel);
  draft.channel_line.append(": ");
  if (state.looked_up_in != &table || state.looked_up_name != draft.channel_line) {
    state.looked_up_in = &table;
    state.looked_up_name = draft.channel_line;
    state.looked_up_row = table.channel_row_by_name(draft.channel_line);
  }
  draft.channel_row = state.looked_up_row;
  if (draft.channel_row == kNoRow || table.row(draft.channel_row).service_id == 0) return false;

  // Leading blanks and control bytes are passed over; letters with umlauts
  // (bytes from 0x80 on) are part of the title.
  std::string_view title = parts.title;
  while (!title.empty() && static_cast<unsigned char>(title.front()) <= 0x20) title.remove_prefix(1);
  programme.title.assign(title.substr(0, kMaxTitleLength));

  int duration = (parts.end_hour * 60 + parts.end_minute) - (parts.start_hour * 60 + parts.start_minute);
  if (duration < 0) duration += 1440;
  const DurationBytes length = duration_bytes(duration);
  programme.duration_hours = length.hours;
  programme.duration_minutes = length.minutes;

  draft.block_flags = kProgrammeComplete;
  state.start_hour = parts.start_hour;
  state.start_minute = parts.start_minute;
  return true;
}

std::string_view split_tvgenial_description(std::string_view description, ProgrammeState& programme,
                                            GenreSearch search) {
  programme.genre = tvgenial_genre(description, search);
  const std::string_view head = description.substr(0, kSubtitleHead);
  if (description.size() < kShortDescription) {
    programme.subtitle.assign(head);
    return {};
  }
  const size_t comma = head.find(kSubtitleSeparator);
  if (comma == std::string_view::npos) {
    programme.subtitle.clear();
    return description;
  }
  programme.subtitle.assign(head.substr(0, comma));
  return description.substr(comma + kSubtitleSeparator.size());
}

}  // namespace korvan
