/*
 * Turns checked image contents into German text for the console. print_listing first joins
 * descriptions to titles by the title record's byte offset and formats each title once; then it
 * walks networks, services, days and events in their stored order and finds each event's text by
 * that same offset. The totals counted on the walk follow, then the byte sums and the notes.
 * print_byte_context stands apart: it needs only raw bytes and an offset, so it also serves an
 * image that failed the check.
 */
#include "inspect/image_listing.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "common/dates.h"
#include "inspect/epg_words.h"
#include "inspect/service_names.h"

namespace korvan::inspect {
namespace {

using check::DayGroup;
using check::DescriptionRecord;
using check::ImageContents;
using check::IndexEvent;
using check::NetworkGroup;
using check::Note;
using check::ServiceGroup;
using check::TitleRecord;

// Eleven spaces, the width of "    20:15  " in append_event, so that detail lines start under the
// title. The two must change together.
constexpr std::string_view kDetailIndent = "           ";

std::string two_digits(int value) {
  std::string text = std::to_string(value);
  if (value < 10) text.insert(text.begin(), '0');
  return text;
}

// The lines of one programme as UTF-8, converted once however many events
// share its title record.
struct ShownProgramme {
  std::string title;             // behind the start time, with its line feed
  std::string subtitle_line;     // empty without a subtitle
  std::string details;           // genre and duration, without line feed
  std::string description_line;  // empty without a description
};

// A null `description` means the title has none and leaves that line out. The subtitle line
// depends on has_subtitle and not on the text, so a flagged but empty subtitle still gets its
// "Episode:" line.
ShownProgramme shown_programme(const TitleRecord& title, const std::string* description) {
  ShownProgramme shown_text;
  shown_text.title = (title.title.empty() ? std::string("(ohne Titel)") : shown(title.title)) + "\n";
  if (title.has_subtitle) {
    shown_text.subtitle_line = std::string(kDetailIndent) + "Episode: " + shown(title.subtitle) + "\n";
  }
  shown_text.details = std::string(kDetailIndent) + shown(genre_name(title.genre)) + ", Dauer " +
                       std::to_string(title.duration_hours) + ":" + two_digits(title.duration_minutes);
  if (description != nullptr) shown_text.description_line = std::string(kDetailIndent) + shown(*description) + "\n";
  return shown_text;
}

void append_event(std::string& out, const IndexEvent& event, const ShownProgramme& programme) {
  out += "    " + two_digits(event.hour) + ":" + two_digits(event.minute) + "  ";
  out += programme.title;
  out += programme.subtitle_line;
  out += programme.details;
  // The formats belong to the event and not to the title, so a repeat may show others. That is why
  // `details` carries no line feed: it is added here, behind the formats.
  const std::string formats = av_flag_words(event.av_flags);
  if (!formats.empty()) out += ", " + shown(formats);
  out += '\n';
  out += programme.description_line;
}

}  // namespace

void print_listing(const ImageContents& contents, const ChannelTable& channels, Console& console) {
  // Holds pointers into contents.descriptions, which stays unchanged for the whole call. emplace
  // keeps the first record should two share a title offset.
  std::map<std::uint64_t, const std::string*> descriptions;
  for (const DescriptionRecord& record : contents.descriptions) descriptions.emplace(record.title_offset, &record.text);
  std::map<std::uint64_t, ShownProgramme> programmes;
  for (const TitleRecord& title : contents.titles) {
    auto description = descriptions.find(title.offset);
    programmes.emplace(title.offset,
                       shown_programme(title, description == descriptions.end() ? nullptr : description->second));
  }

  std::size_t services = 0, days = 0, events = 0;
  std::set<std::uint64_t> used_titles;
  for (const NetworkGroup& network : contents.networks) {
    for (const ServiceGroup& service : network.services) {
      ++services;
      // One write per channel: the console shows every write at once.
      std::string out;
      out += service_label(channels, network, service) + "\n";
      for (const DayGroup& day : service.days) {
        ++days;
        out += "  " + iso_date(date_of_day_number(day.day_number)) + "\n";
        for (const IndexEvent& event : day.events) {
          ++events;
          // Counted before the lookup below, so that the repeats, events minus distinct title
          // offsets, cover the same events as the total. Four events on two titles give two
          // repeats. The set cannot outgrow the event count, so the unsigned difference does not
          // wrap.
          used_titles.insert(event.title_offset);
          auto programme = programmes.find(event.title_offset);
          if (programme == programmes.end()) continue;  // a sound image has none such
          append_event(out, event, programme->second);
        }
      }
      console.out(out);
    }
  }

  console.print(
      "\nNetzgruppen %zu, Sender %zu, Sendetage %zu, Sendetermine %zu, Titel %zu, Wiederholungstermine %zu, "
      "Beschreibungen %zu\n",
      contents.networks.size(), services, days, events, contents.titles.size(), events - used_titles.size(),
      contents.descriptions.size());
  // The sums let a reader check the layout by hand: 34 + 20 + 10 = 64 for the first part, and 64 +
  // 16 + 4 = 84 for the file.
  console.print(
      "Bytes: Index %llu + Titel %llu + Nullfüllung %llu = erster Teil %llu; Beschreibungen %llu + "
      "Abschluss 4; Datei %llu\n",
      static_cast<unsigned long long>(contents.index_size), static_cast<unsigned long long>(contents.title_block_size),
      static_cast<unsigned long long>(contents.zero_fill_size),
      static_cast<unsigned long long>(contents.first_part_size),
      static_cast<unsigned long long>(contents.description_block_size),
      static_cast<unsigned long long>(contents.file_size));
  for (const Note& note : contents.notes) {
    console.print("Hinweis bei Byte %llu (0x%llX): %s\n", static_cast<unsigned long long>(note.offset),
                  static_cast<unsigned long long>(note.offset), note.text.c_str());
  }
}

void print_byte_context(std::span<const std::uint8_t> bytes, std::uint64_t offset, Console& console) {
  // Rounds down to a multiple of 16: offset 34 gives a line from 32 to 47. An offset equal to the
  // size is allowed and marks the end of the file behind the last bytes.
  const std::uint64_t start = offset & ~std::uint64_t{0xF};
  std::string line;
  for (std::uint64_t i = start; i < start + 16 && i < bytes.size(); ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, i == offset ? " [%02X]" : " %02X", bytes[i]);
    line += hex;
  }
  if (offset >= bytes.size()) line += " [Dateiende]";
  console.print("  Bytes ab 0x%08llX:%s\n", static_cast<unsigned long long>(start), line.c_str());
}

}  // namespace korvan::inspect
