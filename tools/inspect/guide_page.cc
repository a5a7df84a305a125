/*
 * Builds the HTML guide page as one string. guide_page first numbers the days and titles, then
 * writes the services' events with those numbers in place of dates and texts, and gathers
 * everything in one JSON object. Image texts pass through shown and then json_string, which
 * escapes what HTML would read as markup. Last, the policy with its hashes, the style, the data
 * and the script are put into the template in a single pass.
 */
#include "inspect/guide_page.h"

#include <cstdio>
#include <map>
#include <initializer_list>
#include <set>
#include <string_view>

#include "common/code_page.h"
#include "common/dates.h"
#include "inspect/coverage_report.h"
#include "inspect/epg_words.h"
#include "inspect/page_sources.h"
#include "inspect/service_names.h"
#include "inspect/sha256.h"

namespace korvan::inspect {
namespace {

// The parts one after the other. The page's text is put together by
// appending, not by `"literal" + std::string`, whose inlined insert GCC 12
// takes for an overlapping copy at -O3 (-Wrestrict).
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text.append(part);
  return text;
}

using check::DayGroup;
using check::IndexEvent;
using check::NetworkGroup;
using check::ServiceGroup;
using check::TitleRecord;

constexpr std::int64_t kSecondsPerDay = 86400;
// Six ASCII characters, the JSON escape for U+FFFD, not the character itself.
constexpr std::string_view kReplacementEscape = "\\ufffd";

// Writes exactly four hex digits, so the code must not exceed 0xFFFF; larger ones would need a
// surrogate pair. The highest code passed in is 0x2029, and six characters and the terminator fit
// the buffer.
void append_escape(std::string& out, unsigned code) {
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04x", code);
  out += text;
}

std::string bytes_text(std::uint64_t bytes) { return std::to_string(bytes) + (bytes == 1 ? " Byte" : " Bytes"); }

// The header figures as an array of [name, value] pairs, which fixes their order for the page. All
// values are finished German strings, not numbers.
std::string figures_json(const GuidePageInput& input) {
  const check::ImageCoverage& coverage = *input.coverage;
  std::vector<std::pair<std::string, std::string>> figures = {
      {"Datei", input.file_name},
      {"Größe", bytes_text(input.file_size)},
      {"Sender", std::to_string(coverage.services.size())},
  };
  std::string days = std::to_string(coverage.days) + (coverage.days == 1 ? " Tag" : " Tage");
  // Without any day there is no first or last date to show, and the figure stays "0 Tage".
  if (coverage.days > 0) {
    days += ", " + iso_date(civil_from_mjd(coverage.first_day)) + " bis " + iso_date(civil_from_mjd(coverage.last_day));
  }
  figures.emplace_back("Tage", days);
  figures.emplace_back("Sendetermine", std::to_string(coverage.events));
  figures.emplace_back("Index und Titel", bytes_text(coverage.title_index_bytes) + " von " +
                                              std::to_string(coverage.title_index_limit) + " (" +
                                              check::share_of_limit(coverage.title_index_bytes,
                                                                    coverage.title_index_limit) +
                                              ")");
  figures.emplace_back("Beschreibungen", bytes_text(coverage.description_bytes) + " von " +
                                             std::to_string(coverage.description_limit) + " (" +
                                             check::share_of_limit(coverage.description_bytes,
                                                                   coverage.description_limit) +
                                             ")");
  std::string json = "[";
  for (const auto& [name, value] : figures) {
    if (json.size() > 1) json += ',';
    json += joined({"[", json_string(name), ",", json_string(value), "]"});
  }
  return json + "]";
}

std::string warnings_json(const std::vector<check::Finding>& oddities) {
  std::string json = "[";
  for (const check::Finding& oddity : oddities) {
    if (json.size() > 1) json += ',';
    json += json_string(joined({"Warnung bei Byte ", std::to_string(oddity.offset), ": ", oddity.text}));
  }
  return json + "]";
}

// Every title record once: [title, subtitle or null, genre, duration in
// minutes, description], with the index each title offset has in the list.
std::string titles_json(const check::ImageContents& contents, std::map<std::uint32_t, std::size_t>& index_of) {
  // Descriptions refer to their title by its offset, so they are indexed by it once. The map holds
  // pointers into contents and copies no text.
  std::map<std::uint64_t, const std::string*> descriptions;
  for (const check::DescriptionRecord& record : contents.descriptions) {
    descriptions.emplace(record.title_offset, &record.text);
  }
  std::string json = "[";
  for (const TitleRecord& title : contents.titles) {
    // The size is taken before the insertion, so the first title gets 0, the next 1. The number
    // equals the position in the JSON array only if index_of starts empty and no offset occurs
    // twice.
    index_of.emplace(static_cast<std::uint32_t>(title.offset), index_of.size());
    if (json.size() > 1) json += ',';
    json += joined({"[", json_string(shown(title.title)), ",",
                    title.has_subtitle ? json_string(shown(title.subtitle)) : std::string("null"), ",",
                    std::to_string(title.genre), ",",
                    std::to_string(title.duration_hours * 60 + title.duration_minutes), ","});
    // A title without a description gets an empty string, so that each entry has five elements.
    const auto description = descriptions.find(title.offset);
    json += description == descriptions.end() ? std::string("\"\"") : json_string(shown(*description->second));
    json += "]";
  }
  return json + "]";
}

}  // namespace

// Decodes the text byte by byte. `start` marks the first byte of the current character, so that a
// complete one can be copied as it stands or replaced by an escape.
std::string json_string(std::string_view text) {
  std::string out = "\"";
  Utf8Decoder decoder;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    switch (decoder.feed(byte)) {
      case Utf8Decoder::Step::more:
        break;
      case Utf8Decoder::Step::bad:
        out += kReplacementEscape;
        start = i + 1;
        break;
      case Utf8Decoder::Step::bad_retry:
        out += kReplacementEscape;
        start = i;
        --i;
        break;
      case Utf8Decoder::Step::done: {
        const char32_t code = decoder.code();
        if (code == '"' || code == '\\') {
          out += '\\';
          // A quote or backslash takes a plain backslash, which JSON needs; the characters below
          // are escaped for HTML and script as well.
          out += static_cast<char>(code);
        } else if (code < 0x20 || code == '<' || code == '>' || code == '&' || code == 0x2028 || code == 0x2029) {
          append_escape(out, static_cast<unsigned>(code));
        } else {
          out.append(text.substr(start, i + 1 - start));
        }
        start = i + 1;
        break;
      }
    }
  }
  // The text ended inside a character, which no further byte will complete or reject.
  if (decoder.in_character()) out += kReplacementEscape;
  return out + "\"";
}

// Compares the zone's offset at midnight with that at each following whole hour and reports the
// first difference. Offsets are in minutes.
ClockChange clock_change_on(std::int64_t mjd, const LocalZone& zone) {
  // Wall clock time counted in seconds as if it were UTC, which is the form offset_of_wall_time is
  // given here.
  const std::int64_t midnight = (mjd - kMjdOfUnixEpoch) * kSecondsPerDay;
  const int before = offset_of_wall_time(zone, midnight);
  ClockChange change;
  for (int hour = 1; hour <= 24; ++hour) {
    const int after = offset_of_wall_time(zone, midnight + hour * 3600);
    if (after == before) continue;
    if (hour == 24) break;  // the change belongs to the next day
    const int delta = after - before;
    char text[160];
    // `hour` is the first hour under the new offset. Going forward, the clocks jump to it: hour 3
    // and delta 60 give 02:00 to 03:00. Going back, the change happens at it: hour 3 and delta -60
    // give 03:00 to 02:00.
    if (delta > 0) {
      std::snprintf(text, sizeof text, "Zeitumstellung: um %s werden die Uhren auf %s vorgestellt",
                    clock_time(hour * 60 - delta).c_str(), clock_time(hour * 60).c_str());
    } else {
      std::snprintf(text, sizeof text, "Zeitumstellung: um %s werden die Uhren auf %s zurückgestellt",
                    clock_time(hour * 60).c_str(), clock_time(hour * 60 + delta).c_str());
    }
    change.hour = hour;
    change.text = text;
    break;
  }
  return change;
}

// The three pointers in `input` are dereferenced unchecked and must be set. Coverage must have
// been measured from the same contents, as its services are taken by position.
std::string guide_page(const GuidePageInput& input, const ChannelTable& channels, const LocalZone& zone) {
  const check::ImageContents& contents = *input.contents;
  const check::ImageCoverage& coverage = *input.coverage;

  // A set merges the days of all services and sorts them by full MJD, so days past the wrap at
  // 65535 still come last.
  std::set<std::int64_t> all_days;
  for (const NetworkGroup& network : contents.networks) {
    for (const ServiceGroup& service : network.services) {
      for (const DayGroup& day : service.days) all_days.insert(mjd_of_day_number(day.day_number));
    }
  }
  std::map<std::int64_t, std::size_t> day_index;
  std::string days_json = "[";
  std::string clock_changes_json = "{";
  for (const std::int64_t mjd : all_days) {
    // A day's number is its position in the "days" array, and the services refer to days by it.
    day_index.emplace(mjd, day_index.size());
    const std::string iso = iso_date(civil_from_mjd(mjd));
    if (days_json.size() > 1) days_json += ',';
    days_json += json_string(iso);
    const ClockChange change = clock_change_on(mjd, zone);
    // Days without a clock change get no entry in the object.
    if (change.hour < 0) continue;
    if (clock_changes_json.size() > 1) clock_changes_json += ',';
    clock_changes_json += joined({json_string(iso), ":{\"hour\":", std::to_string(change.hour), ",\"text\":",
                                  json_string(change.text), "}"});
  }
  days_json += "]";
  clock_changes_json += "}";

  std::map<std::uint32_t, std::size_t> title_index;
  // Must run before the services are written, since it fills title_index, by which their events
  // find their titles.
  const std::string titles = titles_json(contents, title_index);

  // Services with their events by day: [start, title, flags, repeat] flat.
  std::set<std::uint32_t> used_titles;
  // Collects each flag byte that occurs, so that its words are written once and not with every
  // event.
  std::set<int> used_flags;
  std::string services_json = "[";
  std::size_t service_number = 0;
  for (const NetworkGroup& network : contents.networks) {
    for (const ServiceGroup& service : network.services) {
      if (services_json.size() > 1) services_json += ',';
      services_json += joined({"{\"name\":", json_string(service_label(channels, network, service)), ",\"coverage\":",
                               json_string(service_coverage_text(coverage.services[service_number++])),
                               ",\"days\":{"});
      // Keyed by day number, so the days come out in ascending order, and two groups of the same
      // date would share one list.
      std::map<std::size_t, std::string> events_by_day;
      for (const DayGroup& day : service.days) {
        std::string& events = events_by_day[day_index[mjd_of_day_number(day.day_number)]];
        for (const IndexEvent& event : day.events) {
          const auto title = title_index.find(event.title_offset);
          if (title == title_index.end()) continue;  // a sound image has none such
          // The insertion fails if the title was used before. The first use is counted in the
          // order of the image, across all services, and not by start time.
          const bool repeat = !used_titles.insert(event.title_offset).second;
          used_flags.insert(event.av_flags);
          if (!events.empty()) events += ',';
          // Four numbers per event without brackets of their own: 10:00 with title 2, flags 0 and
          // a repeat gives 600,2,0,1.
          events += joined({std::to_string(event.hour * 60 + event.minute), ",", std::to_string(title->second), ",",
                            std::to_string(event.av_flags), ",", repeat ? "1" : "0"});
        }
      }
      bool first_day = true;
      for (const auto& [index, events] : events_by_day) {
        if (!first_day) services_json += ',';
        first_day = false;
        services_json += joined({"\"", std::to_string(index), "\":[", events, "]"});
      }
      services_json += "}}";
    }
  }
  services_json += "]";

  std::string genres_json = "[";
  for (int code = 0; code < 16; ++code) {
    if (code > 0) genres_json += ',';
    genres_json += json_string(shown(genre_name(code)));
  }
  genres_json += "]";
  std::string flags_json = "{";
  for (const int flags : used_flags) {
    const std::string words = av_flag_words(static_cast<std::uint8_t>(flags));
    // Flag bytes 0x00 and 0x80 have no words and get no entry.
    if (words.empty()) continue;
    if (flags_json.size() > 1) flags_json += ',';
    flags_json += joined({"\"", std::to_string(flags), "\":", json_string(shown(words))});
  }
  flags_json += "}";

  const std::string data =
      joined({"{\"file\":", json_string(input.file_name), ",\"figures\":", figures_json(input), ",\"warnings\":",
              warnings_json(*input.oddities), ",\"days\":", days_json, ",\"clockChanges\":", clock_changes_json,
              ",\"genres\":", genres_json, ",\"flags\":", flags_json, ",\"titles\":", titles,
              ",\"services\":", services_json, "}"});

  // A browser hashes the exact content between the tags. The template must therefore have nothing
  // next to @STYLE@ and @SCRIPT@ inside their elements, not even a line break, or the policy would
  // block them.
  const std::string csp = joined({"default-src 'none'; style-src '", csp_hash_source(page_sources::kStyle),
                                  "'; script-src '", csp_hash_source(page_sources::kScript),
                                  "'; base-uri 'none'; form-action 'none'"});
  // One pass over the template, so that no inserted text is read for a
  // placeholder again.
  const std::pair<std::string_view, std::string_view> parts[] = {
      {"@CSP@", csp}, {"@STYLE@", page_sources::kStyle}, {"@DATA@", data}, {"@SCRIPT@", page_sources::kScript}};
  std::string page;
  page.reserve(page_sources::kTemplate.size() + csp.size() + page_sources::kStyle.size() + data.size() +
               page_sources::kScript.size());
  std::string_view rest = page_sources::kTemplate;
  for (const auto& [placeholder, text] : parts) {
    const std::size_t at = rest.find(placeholder);
    if (at == std::string_view::npos) continue;
    page.append(rest.substr(0, at));
    page.append(text);
    rest.remove_prefix(at + placeholder.size());
  }
  page.append(rest);
  return page;
}

}  // namespace korvan::inspect
