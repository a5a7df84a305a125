/*
 * Writes the events of an image as an XMLTV document. Title records are first turned into
 * programme bodies keyed by their offset; then each service's events look up their body by title
 * offset and add their own times, picture format and sound. Channel elements and programme
 * elements grow in two separate strings, joined at the end. Image times are wall-clock times, so
 * the given zone supplies the offset for every start and stop.
 */
#include "inspect/xmltv_writer.h"

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>

#include "common/ascii.h"
#include "common/code_page.h"
#include "common/dates.h"
#include "inspect/epg_words.h"

namespace korvan::inspect {
namespace {

using check::DayGroup;
using check::DescriptionRecord;
using check::ImageContents;
using check::IndexEvent;
using check::NetworkGroup;
using check::ServiceGroup;
using check::TitleRecord;

constexpr std::int64_t kSecondsPerDay = 86400;

// Every image byte as XML character data in UTF-8. Control characters other
// than TAB, LF and CR, and the five bytes the code page leaves unassigned,
// have no place in an XMLTV text and become '?'.
struct XmlByte {
  // Room for the longest entry, the five characters of "&amp;"; a converted byte needs at most
  // three. The text is not always read as a C string: size tells its length.
  char text[6] = {};
  std::uint8_t size = 0;
};

// Built once, on the first call, so that xml_text needs only one lookup per byte.
const std::array<XmlByte, 256>& xml_bytes() {
  static const std::array<XmlByte, 256> table = [] {
    std::array<XmlByte, 256> bytes;
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const bool control = (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F;
      const bool unassigned = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
      std::string_view text;
      std::string converted;
      if (control || unassigned) {
        text = "?";
      } else if (byte == '&') {
        text = "&amp;";
      } else if (byte == '<') {
        text = "&lt;";
      } else if (byte == '>') {
        text = "&gt;";
      } else {
        converted = windows1252_to_utf8(std::string_view(&byte, 1));
        text = converted;
      }
      text.copy(bytes[b].text, sizeof bytes[b].text);
      bytes[b].size = static_cast<std::uint8_t>(text.size());
    }
    return bytes;
  }();
  return table;
}

// Quotation marks stay as they are, so the result suits element content but not attribute values.
std::string xml_text(std::string_view windows1252) {
  const auto& table = xml_bytes();
  std::string out;
  out.reserve(windows1252.size() + windows1252.size() / 8);
  for (char byte : windows1252) {
    const XmlByte& xml = table[static_cast<unsigned char>(byte)];
    out.append(xml.text, xml.size);
  }
  return out;
}

// Whether a text holds nothing but blanks, TABs and line ends, which XMLTV
// and the listing reader both take for no text.
bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Rounds down for a positive divisor, where plain division rounds towards zero. For -1 and 86400
// it gives -1, so xmltv_time sees second 86399 of the day before 1970-01-01 instead of a negative
// time of day.
std::int64_t floor_div(std::int64_t value, std::int64_t divisor) {
  return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// "YYYYMMDDhhmmss +hhmm" of a wall-clock time read under `offset` minutes.
std::string xmltv_time(std::int64_t wall_seconds, int offset) {
  const std::int64_t days = floor_div(wall_seconds, kSecondsPerDay);
  const std::int64_t second_of_day = wall_seconds - days * kSecondsPerDay;
  const CalendarDate date = civil_from_days(days);
  // The sign is printed apart from the digits because -30 / 60 is 0 and would lose it; -30 minutes
  // become "-0030".
  const int offset_size = offset < 0 ? -offset : offset;
  char text[48];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d %c%02d%02d", date.year, date.month, date.day,
                static_cast<int>(second_of_day / 3600), static_cast<int>(second_of_day / 60 % 60),
                static_cast<int>(second_of_day % 60), offset < 0 ? '-' : '+', offset_size / 60, offset_size % 60);
  return text;
}

// The one sound mode XMLTV can name for the sound bits, the richest first;
// empty when none fits (bit 3, Dolby Digital 2.0, has no XMLTV word).
std::string_view stereo_word(std::uint8_t av_flags) {
  // The order of the tests decides when several bits are set: 0x14 gives "dolby digital", not
  // "bilingual". With neither bit set, the two lowest bits pick the mode, so 0x02 gives "stereo".
  if (av_flags & 0x10) return "dolby digital";
  if (av_flags & 0x04) return "bilingual";
  constexpr std::string_view kModes[] = {"", "mono", "stereo", "surround"};
  return kModes[av_flags & 0x03];
}

// The 16:9 bit wins if both are set; with neither, the caller writes no video element.
std::string_view aspect_word(std::uint8_t av_flags) {
  if (av_flags & 0x40) return "16:9";
  if (av_flags & 0x20) return "4:3";
  return "";
}

// The elements of one programme behind its start tag, converted once however
// many events share its title record.
std::string programme_body(const TitleRecord& title, const std::string* description) {
  // The title is written without a check, so callers must pass only titles that are not blank. The
  // elements follow the order of the XMLTV DTD, with category last, so that video and audio can be
  // appended after it.
  std::string body = "    <title lang=\"de\">" + xml_text(title.title) + "</title>\n";
  if (title.has_subtitle && !blank(title.subtitle)) {
    body += "    <sub-title lang=\"de\">" + xml_text(title.subtitle) + "</sub-title>\n";
  }
  if (description != nullptr && !blank(*description)) {
    body += "    <desc lang=\"de\">" + xml_text(*description) + "</desc>\n";
  }
  if (title.genre > 0 && !genre_name(title.genre).empty()) {
    body += "    <category lang=\"de\">" + xml_text(genre_name(title.genre)) + "</category>\n";
  }
  return body;
}

struct ChannelNaming {
  std::string id;
  std::vector<std::string> display_names;  // UTF-8, escaped
};

// The three numbers together identify a service. The defaulted comparison also provides the
// equality by which channel_naming matches rows.
struct ServiceKey {
  std::uint16_t original_network_id;
  std::uint16_t transport_stream_id;
  std::uint16_t service_id;
  auto operator<=>(const ServiceKey&) const = default;
};

ServiceKey key_of(const ChannelEntry& entry) {
  return {entry.original_network_id, entry.transport_stream_id, entry.service_id};
}

// Both the keys of id_owners and the lookups in channel_naming must go through this, or ids that
// differ only in letter case would miss each other.
std::string folded(std::string_view id) {
  std::string text(id);
  for (char& c : text) c = fold_ascii(c);
  return text;
}

// Which service every XMLTV id of the table names: the one of the first row
// that carries it among its ids, letter case aside, as a listing reader
// maps it.
std::map<std::string, ServiceKey> id_owners(const ChannelTable& channels) {
  std::map<std::string, ServiceKey> owners;
  for (int row = kFirstChannelRow; row < channels.size(); ++row) {
    // emplace keeps an existing entry, so the first row wins. If an early row lists "b.de" as its
    // second id, a later row of another service starting with "B.de" does not own that id.
    for (const std::string& id : channels.row(row).xmltv_ids) owners.emplace(folded(id), key_of(channels.row(row)));
  }
  return owners;
}

// A service's id is the first XMLTV id of its rows that names it and has the
// form XMLTV expects, else its DVB form; its display names are its rows'
// names, else its numbers.
ChannelNaming channel_naming(const ChannelTable& channels, const std::map<std::string, ServiceKey>& owners,
                             const ServiceKey& service) {
  ChannelNaming naming;
  std::set<std::string> seen_names;
  for (int row = kFirstChannelRow; row < channels.size(); ++row) {
    const ChannelEntry& entry = channels.row(row);
    if (key_of(entry) != service) continue;
    // A row's first id is the one it is known by.
    if (naming.id.empty() && !entry.xmltv_ids.empty() && is_xmltv_channel_id(entry.xmltv_ids[0])) {
      const auto owner = owners.find(folded(entry.xmltv_ids[0]));
      if (owner != owners.end() && owner->second == service) naming.id = entry.xmltv_ids[0];
    }
    std::string_view name = entry.name;
    if (name.ends_with(": ")) name.remove_suffix(2);
    // Repeated names are dropped by their bytes before conversion, after the ": " ending is
    // removed.
    if (blank(name) || !seen_names.insert(std::string(name)).second) continue;
    naming.display_names.push_back(xml_text(name));
  }
  if (naming.id.empty()) {
    // Holds all three numbers, so two services cannot share it: service 28006 in transport stream
    // 1079 of network 1 becomes "28006.1079.1.dvb".
    naming.id = std::to_string(service.service_id) + "." + std::to_string(service.transport_stream_id) + "." +
                std::to_string(service.original_network_id) + ".dvb";
  }
  if (naming.display_names.empty()) {
    naming.display_names.push_back("Netz " + std::to_string(service.original_network_id) + ", Transportstrom " +
                                   std::to_string(service.transport_stream_id) + ", Dienst " +
                                   std::to_string(service.service_id));
  }
  return naming;
}

}  // namespace

// Accepts at least two words of ASCII letters, digits and hyphens with single dots between them.
// "zdf.de" passes; "zdf", ".de", "zdf..de", "zdf." and the empty string do not, since a dot must
// follow a word and the id must end inside one.
bool is_xmltv_channel_id(std::string_view id) {
  bool word_open = false;
  int words = 0;
  for (char c : id) {
    const bool word_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (word_char) {
      if (!word_open) ++words;
      word_open = true;
    } else if (c == '.' && word_open) {
      word_open = false;
    } else {
      return false;
    }
  }
  return word_open && words >= 2;
}

XmltvListing write_xmltv(const ImageContents& contents, const ChannelTable& channels,
                         const LocalZone& zone) {
  // The map points into contents instead of copying the texts. If several descriptions name the
  // same title offset, the first is kept.
  std::map<std::uint64_t, const std::string*> descriptions;
  for (const DescriptionRecord& record : contents.descriptions) descriptions.emplace(record.title_offset, &record.text);
  struct Programme {
    bool titled = false;
    int duration_minutes = 0;
    std::string body;
  };
  std::map<std::uint64_t, Programme> programmes;
  for (const TitleRecord& title : contents.titles) {
    auto description = descriptions.find(title.offset);
    Programme& programme = programmes[title.offset];
    // A title that is blank still gets an entry, so that its events can be counted as untitled
    // rather than passed over as unknown.
    programme.titled = !blank(title.title);
    programme.duration_minutes = title.duration_hours * 60 + title.duration_minutes;
    if (programme.titled) {
      programme.body = programme_body(title, description == descriptions.end() ? nullptr : description->second);
    }
  }

  XmltvListing listing;
  std::string channel_part;
  std::string programme_part;
  const std::map<std::string, ServiceKey> owners = id_owners(channels);
  for (const NetworkGroup& network : contents.networks) {
    for (const ServiceGroup& service : network.services) {
      const ChannelNaming naming = channel_naming(
          channels, owners,
          ServiceKey{network.original_network_id, network.transport_stream_id, service.service_id});
      // Closes whichever attribute was written last, start or stop, so both are appended without
      // their closing quote.
      const std::string start_tag_end = "\" channel=\"" + naming.id + "\">\n";
      std::size_t written = 0;
      for (const DayGroup& day : service.days) {
        // Midnight on the local clock, in seconds since 1970-01-01 00:00 of that same clock. It is
        // not an instant until an offset is applied.
        const std::int64_t midnight = (mjd_of_day_number(day.day_number) - kMjdOfUnixEpoch) * kSecondsPerDay;
        for (const IndexEvent& event : day.events) {
          auto programme = programmes.find(event.title_offset);
          if (programme == programmes.end()) continue;  // a sound image has none such
          if (!programme->second.titled) {
            ++listing.untitled_events;
            continue;
          }
          const std::int64_t wall = midnight + event.hour * 3600 + event.minute * 60;
          const int offset = offset_of_wall_time(zone, wall);
          programme_part += "  <programme start=\"" + xmltv_time(wall, offset);
          if (programme->second.duration_minutes > 0) {
            // The length is added to the instant, not to the wall time, because the clock may
            // change during the programme. In Berlin, 120 minutes from 01:30 +0200 on 26 October
            // 2003 run from 23:30 to 01:30 UTC, so the stop is 02:30 +0100.
            const std::int64_t stop = wall - std::int64_t{offset} * 60 + programme->second.duration_minutes * 60;
            // The stop gets its own offset, looked up at its instant; this avoids asking
            // offset_of_wall_time about an hour that may run twice.
            const int stop_offset = zone.offset_at(stop);
            programme_part += "\" stop=\"" + xmltv_time(stop + std::int64_t{stop_offset} * 60, stop_offset);
          }
          programme_part += start_tag_end;
          programme_part += programme->second.body;
          const std::string_view aspect = aspect_word(event.av_flags);
          if (!aspect.empty()) programme_part += "    <video>\n      <aspect>" + std::string(aspect) + "</aspect>\n    </video>\n";
          const std::string_view stereo = stereo_word(event.av_flags);
          if (!stereo.empty()) programme_part += "    <audio>\n      <stereo>" + std::string(stereo) + "</stereo>\n    </audio>\n";
          programme_part += "  </programme>\n";
          ++written;
        }
      }
      // A service without a written programme gets no channel element either, so the listing names
      // no empty channels.
      if (written == 0) continue;
      listing.programmes += written;
      ++listing.channels;
      channel_part += "  <channel id=\"" + naming.id + "\">\n";
      for (const std::string& name : naming.display_names) {
        channel_part += "    <display-name>" + name + "</display-name>\n";
      }
      channel_part += "  </channel>\n";
    }
  }

  listing.text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
      "<tv generator-info-name=\"korvan-inspect\">\n";
  // The XMLTV DTD wants all channel elements before the first programme, although the loop above
  // produces them service by service.
  listing.text += channel_part;
  listing.text += programme_part;
  listing.text += "</tv>\n";
  return listing;
}

}  // namespace korvan::inspect
