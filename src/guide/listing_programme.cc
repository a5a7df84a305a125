/*
 * Turns parsed XMLTV programmes into ListingProgramme values and finds the table row of their
 * channel. The mapping has two steps that share `out`: map_listing_start sets the instant and
 * local start, and map_listing_rest reads them back for the day check and the duration, so it must
 * come second. ListingChannels remembers the row found for each channel id, including the result
 * that none matches, until a definition brings new display names.
 */
#include "guide/listing_programme.h"

#include <algorithm>

#include "common/ascii.h"
#include "guide/duration.h"
#include "guide/listing_genre.h"
#include "guide/programme_state.h"
#include "guide/text_to_windows1252.h"
#include "guide/xmltv_time.h"

namespace korvan {
namespace {

// Seconds in a length of `units`; 0 for an unknown unit.
std::int64_t seconds_per_unit(std::string_view units) {
  if (units == "seconds") return 1;
  if (units == "minutes") return 60;
  if (units == "hours") return 3600;
  return 0;
}

// The chosen image text, cut to `max_bytes` without blanks at its end.
std::string chosen_text(const LanguageChoice& choice, std::size_t max_bytes) {
  // The cut comes before the blanks are removed, because it can itself leave a blank at the end:
  // "Tag der" cut to 4 bytes is "Tag " and becomes "Tag". A text of blanks alone ends up empty,
  // which for a title means the programme is left out.
  const std::string* text = choice.chosen();
  if (text == nullptr) return std::string();
  std::string_view cut = std::string_view(*text).substr(0, max_bytes);
  while (!cut.empty() && cut.back() == ' ') cut.remove_suffix(1);
  return std::string(cut);
}

}  // namespace

bool usable_stop(std::int64_t start, std::string_view stop, std::int64_t* end) {
  XmltvTime time;
  // A stop equal to the start is refused too, and `end` is written only on success.
  if (stop.empty() || !parse_xmltv_time(stop, &time) || time.instant <= start) return false;
  *end = time.instant;
  return true;
}

bool has_usable_stop(const XmltvProgramme& programme) {
  XmltvTime start;
  std::int64_t end = 0;
  return parse_xmltv_time(programme.start, &start) && usable_stop(start.instant, programme.stop, &end);
}

bool listing_minutes(std::int64_t start, std::string_view stop, std::string_view length, std::string_view units,
                     std::int64_t* minutes) {
  // A usable stop wins over the length element. Seconds are dropped: 20:00:00 to 20:45:30 is 2730
  // seconds, so 45 minutes. A stop less than a minute after the start gives 0 and still counts as
  // a known duration.
  if (std::int64_t end = 0; usable_stop(start, stop, &end)) {
    *minutes = (end - start) / 60;
    return true;
  }
  length = trim_xml_blanks(length);
  const std::int64_t unit = seconds_per_unit(trim_xml_blanks(units));
  // Twelve digits at most keep the arithmetic within 64 bits: even 999999999999 hours is about
  // 3.6e15 seconds. An unknown unit shows up as 0 and is refused here.
  if (length.empty() || length.size() > 12 || unit == 0) return false;
  std::int64_t value = 0;
  for (char c : length) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *minutes = value * unit / 60;
  return true;
}

std::string_view listing_description(const XmltvProgramme& in) {
  const std::string* text = in.desc.chosen();
  return text == nullptr ? std::string_view() : std::string_view(*text);
}

bool map_listing_start(const XmltvProgramme& in, const LocalZone& zone, ListingProgramme* out,
                       bool* start_without_zone) {
  XmltvTime start;
  LocalDateTime local;
  // On failure neither `out` nor the zone flag is touched, so the caller must not use them.
  if (!parse_xmltv_time(in.start, &start) || !zone.to_local(start.instant, &local)) return false;
  *start_without_zone = !start.has_zone;
  out->instant = start.instant;
  out->day = static_cast<std::int32_t>(modified_julian_date(local.year, local.month, local.day));
  out->hour = static_cast<std::uint8_t>(local.hour);
  out->minute = static_cast<std::uint8_t>(local.minute);
  return true;
}

ListingVerdict map_listing_rest(const XmltvProgramme& in, int channel_row, std::int64_t today, ListingProgramme* out) {
  out->title = chosen_text(in.title, kMaxTitleLength);
  // The title is tested before the day, so a past programme without a title counts as empty_title,
  // not before_today. This is why the title is needed even for days that will be dropped.
  if (out->title.empty()) return ListingVerdict::empty_title;
  if (out->day < today) return ListingVerdict::before_today;
  out->channel_row = channel_row;
  std::int64_t minutes = 0;
  // When neither stop nor length helps, minutes stays 0 and the pending flag tells this apart from
  // a real duration of 0.
  out->duration_pending = !listing_minutes(out->instant, in.stop, in.length, in.length_units, &minutes);
  // The limit is applied in 64 bits, before the cast, since a long length element can exceed an
  // int.
  const DurationBytes length = duration_bytes(static_cast<int>(std::min<std::int64_t>(minutes, kLongestDuration)));
  out->duration_hours = length.hours;
  out->duration_minutes = length.minutes;
  out->genre = in.genre;
  out->av_flags = av_flags_of(in.stereo, in.aspect);
  out->subtitle = chosen_text(in.sub_title, kMaxTitleLength);
  return ListingVerdict::taken;
}

ListingVerdict map_listing_programme(const XmltvProgramme& in, int channel_row, const LocalZone& zone,
                                     std::int64_t today, ListingProgramme* out, bool* start_without_zone) {
  if (!map_listing_start(in, zone, out, start_without_zone)) return ListingVerdict::unreadable_time;
  return map_listing_rest(in, channel_row, today, out);
}

void ListingChannels::define(const XmltvChannel& channel) {
  Channel& known = channels_[channel.id];
  // A definition without display names does not count as the first, so a later one can still
  // supply them.
  if (!known.display_names.empty()) return;  // the first definition counts
  for (const std::string& name : channel.display_names) known.display_names.push_back(listing_text(name, 255));
  // A programme may have asked for this id before its definition came; clearing the flag makes the
  // next request search again with the names now known.
  known.resolved = false;
}

int ListingChannels::channel_row_of(const std::string& id) {
  // Programmes come channel after channel: mostly the one asked for last.
  if (last_ != nullptr && last_->resolved && id == last_id_) return last_->row;
  Channel& channel = channels_[id];
  last_ = &channel;
  last_id_ = id;
  if (channel.resolved) return channel.row;
  // Set before the search, so that a channel without a row is not searched for again with each of
  // its programmes.
  channel.resolved = true;
  channel.row = kNoRow;
  // Rows naming no service are passed over.
  auto usable = [this](int row) { return row != kNoRow && table_.row(row).service_id != 0; };
  // A usable row found by id is final, even if a display name would match an earlier row.
  int by_id = table_.channel_row_by_xmltv_id(id);
  if (usable(by_id)) {
    channel.row = by_id;
    return by_id;
  }
  for (const std::string& name : channel.display_names) {
    int row = table_.channel_row_by_name(name + ": ");
    // The lowest row wins, whatever the order of the names: if the first name matches row 12 and
    // the second row 5, the result is 5.
    if (usable(row) && (channel.row == kNoRow || row < channel.row)) channel.row = row;
  }
  return channel.row;
}

std::string ListingChannels::report_name(const std::string& id) const {
  // Uses find, not the index operator, so that asking for a name adds no channel.
  auto found = channels_.find(id);
  if (found != channels_.end() && !found->second.display_names.empty()) return found->second.display_names[0];
  return listing_text(id, 255);
}

}  // namespace korvan
