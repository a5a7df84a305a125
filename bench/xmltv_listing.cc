/*
 * Produces an XMLTV listing from random German programme texts, in UTF-8. Channels come first,
 * taken from the channel table and filled up with invented ones, and then the programmes follow
 * channel by channel, back to back in time. Text gathers in one buffer that is handed to the
 * caller's function whenever it has grown large enough, so memory use does not grow with the
 * number of programmes. All draws come from one random source in a fixed order; adding, removing
 * or moving a draw changes everything generated after it.
 */
#include "xmltv_listing.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/code_page.h"
#include "common/service_key.h"
#include "guide_text.h"
#include "random_source.h"

namespace korvan::bench {
namespace {

struct ListingChannel {
  std::string id;
  std::string display_name;  // UTF-8, escaped
};

// XML character data in UTF-8 from the generator's Windows-1252 texts.
std::string xml_text(std::string_view windows1252) {
  std::string out;
  for (char c : windows1252_to_utf8(windows1252)) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

// "zdf.de" from "ZDF: ": the letters and digits of the name, in lower case.
std::string channel_id(std::string_view name, std::set<std::string>& taken) {
  std::string word;
  // Other bytes, umlauts and blanks among them, are left out. What remains needs no escaping,
  // which lets the id go straight into attributes.
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') word += static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) word += c;
  }
  if (word.empty()) word = "sender";
  std::string id = word + ".de";
  // Counts up until the id is free: a second "zdf" becomes "zdf2.de", a third "zdf3.de". The
  // successful insert also reserves the id for later calls.
  for (int n = 2; !taken.insert(id).second; ++n) id = word + std::to_string(n) + ".de";
  return id;
}

std::vector<ListingChannel> listing_channels(const ChannelTable& table, int wanted) {
  std::vector<ListingChannel> channels;
  std::set<std::string> taken;
  std::set<std::uint64_t> services;
  for (int row = kFirstChannelRow; row < table.size() && static_cast<int>(channels.size()) < wanted; ++row) {
    const ChannelEntry& entry = table.row(row);
    // A service named by several rows becomes one channel, under the name of its first row.
    if (!services.insert(service_key(entry.original_network_id, entry.transport_stream_id, entry.service_id)).second) {
      continue;
    }
    std::string_view name = entry.name;
    if (name.ends_with(": ")) name.remove_suffix(2);
    channels.push_back({channel_id(name, taken), xml_text(name)});
  }
  // Listings carry channels a receiver does not have, too.
  for (int extra = 1; static_cast<int>(channels.size()) < wanted; ++extra) {
    const std::string name = "Sender " + std::to_string(extra);
    channels.push_back({channel_id(name, taken), name});
  }
  return channels;
}

// `minute` counts from 00:00 of `start` and may lie beyond the first day: 1500 gives the next day
// at 01:00. This also covers a stop time after midnight.
std::string xmltv_time(const CivilDate& start, long minute) {
  const CivilDate date = add_days(start, minute / 1440);
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d00 +0000", date.year, date.month, date.day,
                static_cast<int>(minute % 1440 / 60), static_cast<int>(minute % 60));
  return text;
}

// The literal is split after \xF6 because the d that follows is a hex digit and would be read as
// part of the escape.
constexpr std::string_view kFilmCategories[] = {"Krimi",   "Drama",   "Kom\xF6" "die", "Western", "Thriller",
                                                "Science-Fiction", "Horror", "Abenteuer", "Familie", "Action"};
constexpr std::string_view kSeriesCategories[] = {"Krimiserie", "Familienserie", "Sitcom", "Zeichentrick",
                                                  "Dokumentation", "Arztserie"};
constexpr std::string_view kShowCategories[] = {"Nachrichten", "Magazin", "Show", "Sport", "Musik", "Kinder"};
// Repeated entries weight the draw: "stereo" comes up in two of six cases, and "16:9" below in two
// of three.
constexpr std::string_view kStereo[] = {"stereo", "stereo", "mono", "dolby digital", "surround", "bilingual"};
constexpr std::string_view kAspects[] = {"16:9", "16:9", "4:3"};

// N is deduced from the array passed in, so the index stays in range when a list grows. A longer
// list does change what a given seed produces.
template <std::size_t N>
std::string_view pick(RandomSource& random, const std::string_view (&words)[N]) {
  return words[random.below(static_cast<std::uint32_t>(N))];
}

// One programme from `minute` on; returns its length in minutes.
int write_programme(RandomSource& random, const CivilDate& start, long minute, const std::string& channel,
                    std::string& out) {
  const int kind = random.between(0, 9);  // 0-2 film, 3-6 series, 7-9 show
  // Films run 85 to 140 minutes in steps of one, series 25 to 60 and shows 5 to 30 in steps of
  // five. After a film, later starts on the channel may therefore be off the five-minute grid.
  const int length = kind <= 2 ? random.between(85, 140) : kind <= 6 ? 5 * random.between(5, 12)
                                                                     : 5 * random.between(1, 6);
  out += "  <programme start=\"" + xmltv_time(start, minute) + "\" stop=\"" + xmltv_time(start, minute + length) +
         "\" channel=\"" + channel + "\">\n";
  if (kind <= 2) {
    out += "    <title lang=\"de\">" + xml_text(film_title(random)) + "</title>\n";
  } else if (kind <= 6) {
    out += "    <title lang=\"de\">" + xml_text(series_title(random)) + "</title>\n";
    out += "    <sub-title lang=\"de\">" + xml_text(episode_title(random)) + "</sub-title>\n";
  } else {
    out += "    <title lang=\"de\">" + xml_text(daily_show_title(random)) + "</title>\n";
  }
  // Films and series draw from the longer distribution, shows from the shorter one.
  const std::size_t description = kind <= 6 ? description_length(random) : short_description_length(random);
  out += "    <desc lang=\"de\">" + xml_text(description_text(random, description)) + "</desc>\n";
  if (kind <= 2) {
    out += "    <credits>\n      <director>" + xml_text(person_name(random)) + "</director>\n";
    for (int actor = random.between(2, 5); actor > 0; --actor) {
      out += "      <actor>" + xml_text(person_name(random)) + "</actor>\n";
    }
    out += "    </credits>\n    <date>" + std::to_string(random.between(1950, 2003)) + "</date>\n";
    out += "    <category lang=\"de\">Spielfilm</category>\n";
    out += "    <category lang=\"de\">" + xml_text(pick(random, kFilmCategories)) + "</category>\n";
  } else if (kind <= 6) {
    out += "    <category lang=\"de\">Serie</category>\n";
    out += "    <category lang=\"de\">" + xml_text(pick(random, kSeriesCategories)) + "</category>\n";
  } else {
    out += "    <category lang=\"de\">" + xml_text(pick(random, kShowCategories)) + "</category>\n";
  }
  out += "    <video>\n      <aspect>" + std::string(pick(random, kAspects)) + "</aspect>\n    </video>\n";
  out += "    <audio>\n      <stereo>" + std::string(pick(random, kStereo)) + "</stereo>\n    </audio>\n";
  out += "  </programme>\n";
  return length;
}

}  // namespace

XmltvListingStats generate_xmltv_listing(const XmltvListingOptions& options, const ChannelTable& table,
                                         const std::function<void(std::string_view)>& write) {
  XmltvListingStats stats;
  RandomSource random(options.seed);
  const std::vector<ListingChannel> channels = listing_channels(table, options.channels);
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
      "<tv generator-info-name=\"korvan-guide-gen\">\n";
  for (const ListingChannel& channel : channels) {
    out += "  <channel id=\"" + channel.id + "\">\n    <display-name lang=\"de\">" + channel.display_name +
           "</display-name>\n  </channel>\n";
  }
  const long end = 1440L * options.days;
  for (const ListingChannel& channel : channels) {
    // The first programme starts 0 to 25 minutes after midnight. Each further one starts where the
    // previous one stopped, and the last may run past `end`, since only starts are checked.
    for (long minute = random.between(0, 5) * 5; minute < end;) {
      minute += write_programme(random, options.start, minute, channel.id, out);
      ++stats.programmes;
      // Tested after a whole programme, so a piece handed over ends between programmes and can
      // exceed 65536 bytes by part of one.
      if (out.size() >= (1u << 16)) {
        stats.bytes += static_cast<long>(out.size());
        // The buffer is cleared and reused right after this call, so the receiver must use or copy
        // the text before it returns.
        write(out);
        out.clear();
      }
    }
  }
  out += "</tv>\n";
  // The rest still has to be counted and written; it holds at least the closing tag, and for a
  // small listing the entire document.
  stats.bytes += static_cast<long>(out.size());
  write(out);
  stats.channels = static_cast<long>(channels.size());
  return stats;
}

}  // namespace korvan::bench
