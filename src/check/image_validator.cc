/*
 * Checks a binary programme image from front to back and decodes it on the way. The header yields
 * the sizes of the two parts, the index is walked as nested networks, services, days and events,
 * and then come title records, references, descriptions and the closing zero bytes. Each stage
 * relies on what the earlier ones stored in the shared contents, so their order is fixed and the
 * first fault ends the run. Departures that leave the structure readable are collected as oddities
 * or notes, and checking goes on.
 */
#include "check/image_validator.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "check/byte_view.h"

namespace korvan::check {
namespace {

using Offset = std::uint64_t;

// Sizes here are in bytes, whereas the length fields of the index groups count 16-bit words.
constexpr Offset kHeaderSize = 12;
constexpr Offset kNetworkHeaderSize = 6;
constexpr Offset kServiceHeaderSize = 4;
constexpr Offset kDayHeaderSize = 4;
constexpr Offset kIndexEventSize = 6;
constexpr Offset kEndMarkerSize = 2;
constexpr std::uint32_t kEndMarker = 0xFFFF;
constexpr Offset kTerminatorSize = 4;
constexpr Offset kFirstPartAlignment = 16;
// The smallest index takes 12 + 6 + 4 + 4 + 6 + 2 = 34 bytes and the smallest title record 4; the
// next multiple of 16 above 38 is 48.
constexpr Offset kSmallestFirstPart = 48;
constexpr Offset kLongestFill = 16;
constexpr Offset kLongestText = 63;  // title and subtitle, without the NUL
constexpr int kHighestGenre = 15;
constexpr std::uint8_t kSubtitleBit = 0x80;
constexpr std::uint8_t kMinuteBit7 = 0x80;
constexpr std::uint8_t kUnusedAvFlag = 0x80;
// Two bytes of length, three of title reference, one of text and the NUL make 7, padded to 8. The
// upper limit is 5 + 2040 + 1 = 2046.
constexpr std::uint32_t kShortestDescription = 8;
constexpr std::uint32_t kLongestDescription = 2046;
constexpr std::uint8_t kMagic[4] = {0x49, 0x6E, 0x66, 0x6F};

// Declared apart from its definition because GCC takes the attribute only on a declaration; it
// lets the compiler check the arguments against the format.
std::string text_of(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

std::string text_of(const char* format, ...) {
  // vsnprintf cuts a longer message to 511 characters plus the NUL, so a new message with long
  // content has to fit in that.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Gives the argument the exact type that %llu demands, as a 64-bit integer is unsigned long on
// some platforms.
unsigned long long ull(Offset value) { return value; }

bool valid_bcd(std::uint8_t byte) { return (byte >> 4) <= 9 && (byte & 0x0F) <= 9; }
// Also called for bytes that failed valid_bcd, so the result can leave the usual range: 0x23 gives
// 23, but 0x1A gives 1 * 10 + 10 = 20.
int bcd_value(std::uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

// Holds the state of one check. run() moves the results out at its end, so an object serves for a
// single run.
class ImageChecker {
 public:
  explicit ImageChecker(std::span<const std::uint8_t> bytes) : view_(bytes) {}

  ImageCheck run() {
    // The && chain stops at the first stage that fails. Title checking needs the index size and
    // the events, and both reference checks need the complete list of titles. After a fault the
    // contents hold only what was decoded up to it.
    const bool valid = check_header() && check_index() && check_title_block() && check_event_references() &&
                       check_description_block() && check_terminator();
    // Looks up the title of every event without testing for null, so it may run only after
    // check_event_references has passed.
    if (valid) note_title_use();
    std::stable_sort(contents_.notes.begin(), contents_.notes.end(),
                     [](const Note& a, const Note& b) { return a.offset < b.offset; });
    // Findings do not arise strictly by offset: check_event reports a bad minute at offset + 1
    // before a wrong order at offset. The stable sort keeps findings at the same byte in the order
    // they were made.
    std::stable_sort(oddities_.begin(), oddities_.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    return ImageCheck{std::move(fault_), std::move(oddities_), std::move(contents_)};
  }

 private:
  // Returns false so that a check can end with "return fail(...)". The callers pass that false
  // straight up, which is why one fault is enough.
  bool fail(Offset offset, std::string text) {
    fault_ = Finding{offset, std::move(text)};
    return false;
  }
  // Does not stop the check: the value stays in the contents as decoded.
  void odd(Offset offset, std::string text) { oddities_.push_back(Finding{offset, std::move(text)}); }
  void note(Offset offset, std::string text) { contents_.notes.push_back(Note{offset, std::move(text)}); }

  bool check_header();
  bool check_index();
  // In the walking functions `offset` comes by value and `next` by reference, so a caller may pass
  // the same variable for both. `next` is written only on success.
  bool check_network(Offset offset, Offset& next);
  bool check_service(Offset offset, Offset network_end, NetworkGroup& network, Offset& next);
  bool check_day(Offset offset, Offset service_end, ServiceGroup& service, Offset& next);
  bool check_event(Offset offset, DayGroup& day);
  bool check_title_block();
  bool check_title_record(Offset offset, TitleRecord& record);
  bool read_text(Offset offset, const char* what, std::string& text, Offset& next);
  bool check_zero_fill(Offset offset);
  bool check_event_references();
  bool check_reference(Offset field, std::uint32_t title_offset, const char* who);
  bool check_description_block();
  bool check_description_record(Offset offset, Offset block_end, DescriptionRecord& record);
  bool check_terminator();
  void note_title_use();
  const TitleRecord* title_at(std::uint64_t offset) const;
  std::vector<const IndexEvent*> all_events() const;

  ByteView view_;
  ImageContents contents_;
  // Empty unless a stage has called fail().
  std::optional<Finding> fault_;
  std::vector<Finding> oddities_;
};

bool ImageChecker::check_header() {
  const Offset size = view_.size();
  contents_.file_size = size;
  if (size == 0) return fail(0, "leere Datei, erwartet ein Abbild mit der Kennung \"Info\"");
  // Compares no more bytes than the file has. A file of just 49 6E therefore passes here and is
  // reported below as too short rather than as having a wrong identifier.
  const Offset magic_bytes = std::min<Offset>(size, 4);
  if (view_.text(0, magic_bytes) != std::string_view(reinterpret_cast<const char*>(kMagic), magic_bytes)) {
    std::string found;
    for (Offset i = 0; i < magic_bytes; ++i) found += text_of(i == 0 ? "%02X" : " %02X", *view_.u8(i));
    std::string text = "Kennung " + found + ", erwartet \"Info\" (49 6E 66 6F)";
    if (found == "00 00 00 00") {
      text += "; so bleibt ein Abbild im Empfänger zurück, dessen Übertragung misslang";
    }
    return fail(0, std::move(text));
  }
  if (size < kHeaderSize) {
    return fail(size, text_of("Datei endet nach %llu Bytes, erwartet einen Kopf von 12 Bytes", ull(size)));
  }
  const std::uint32_t address = *view_.be32(4);
  const std::uint32_t block_size = *view_.be32(8);
  // The comparison keeps the unsigned subtraction from wrapping for addresses below the base.
  // 0x9C000030 gives a first part of 0x30 = 48 bytes.
  const Offset first_part = address >= DEVICE_BASE ? address - DEVICE_BASE : 0;
  if (address < DEVICE_BASE || first_part % kFirstPartAlignment != 0 || first_part < kSmallestFirstPart) {
    return fail(4, text_of("Adresse des Beschreibungsblocks 0x%08X, erwartet 0x9C000000 + Größe des "
                           "ersten Teils (ein Vielfaches von 16, mindestens 48)",
                           address));
  }
  // Tested before the block length because the message for that one subtracts the first part and
  // the terminator from the file size, which would wrap otherwise.
  if (first_part + kTerminatorSize > size) {
    return fail(4, text_of("Adresse des Beschreibungsblocks 0x%08X: erster Teil von %llu Bytes, die Datei "
                           "hat aber nur %llu Bytes",
                           address, ull(first_part), ull(size)));
  }
  // Summed in 64 bits, so even a block size of 0xFFFFFFFF cannot overflow and slip past the
  // comparison.
  const Offset end = first_part + block_size + kTerminatorSize;
  if (end > size) {
    return fail(8, text_of("Länge des Beschreibungsblocks %u, erwartet höchstens %llu: die Datei endet "
                           "bei Byte %llu (erster Teil %llu + Beschreibungen + 4 Bytes Abschluss)",
                           block_size, ull(size - first_part - kTerminatorSize), ull(size), ull(first_part)));
  }
  contents_.first_part_size = first_part;
  contents_.description_block_size = block_size;
  return true;
}

bool ImageChecker::check_index() {
  const Offset first_part = contents_.first_part_size;
  Offset offset = kHeaderSize;
  for (;;) {
    // Must come before the read below, which dereferences its result without a test.
    if (offset + kEndMarkerSize > first_part) {
      return fail(offset, text_of("keine Endmarke vor dem Ende des ersten Teils bei Byte %llu, erwartet 0xFF 0xFF "
                                  "hinter der letzten Netzgruppe",
                                  ull(first_part)));
    }
    // The marker stands where the next network id would, so a network with id 0xFFFF cannot be
    // told from the end of the index.
    if (*view_.be16(offset) == kEndMarker) {
      if (contents_.networks.empty()) {
        return fail(offset, "Endmarke direkt hinter dem Kopf, erwartet mindestens eine Netzgruppe");
      }
      // Counted from the first byte of the file, so this is also the offset at which the title
      // records begin.
      contents_.index_size = offset + kEndMarkerSize;
      return true;
    }
    if (!check_network(offset, offset)) return false;
  }
}

bool ImageChecker::check_network(Offset offset, Offset& next) {
  const Offset first_part = contents_.first_part_size;
  if (offset + kNetworkHeaderSize > first_part) {
    return fail(offset, text_of("Netzkopf von 6 Bytes passt nicht vor das Ende des ersten Teils bei Byte %llu, "
                                "erwartet einen Netzkopf oder die Endmarke 0xFF 0xFF",
                                ull(first_part)));
  }
  NetworkGroup network;
  network.offset = offset;
  network.original_network_id = static_cast<std::uint16_t>(*view_.be16(offset));
  network.transport_stream_id = static_cast<std::uint16_t>(*view_.be16(offset + 2));
  const std::uint32_t words = *view_.be16(offset + 4);
  if (!contents_.networks.empty()) {
    const NetworkGroup& previous = contents_.networks.back();
    // Pairs compare by network first, then by transport stream. A repeated pair is odd too,
    // because the test is <= and not <.
    if (std::pair(network.original_network_id, network.transport_stream_id) <=
        std::pair(previous.original_network_id, previous.transport_stream_id)) {
      odd(offset, text_of("Netzgruppe Netz %u/Transportstrom %u nach Netz %u/Transportstrom %u, erwartet "
                          "aufsteigende Paare aus Netz- und Transportstrom-Kennung",
                          network.original_network_id, network.transport_stream_id, previous.original_network_id,
                          previous.transport_stream_id));
    }
  }
  if (words == 0) {
    return fail(offset + 4, "Netzgruppe der Länge 0, erwartet mindestens eine Dienstgruppe");
  }
  // The length counts words behind the header. With one service, day and event the content is 4 +
  // 4 + 6 = 14 bytes, or 7 words: a group at byte 12 then ends at 12 + 6 + 14 = 32, and the marker
  // makes the index 34 bytes long.
  const Offset end = offset + kNetworkHeaderSize + 2 * Offset{words};
  if (end + kEndMarkerSize > first_part) {
    return fail(offset + 4, text_of("Länge der Netzgruppe %u Wörter reicht bis Byte %llu, erwartet ein Ende vor "
                                    "Endmarke und Titelsätzen (erster Teil bis Byte %llu)",
                                    words, ull(end), ull(first_part)));
  }
  // Stored before its services are read, so a fault further down leaves the partial group in the
  // contents. The reference taken next stays valid because nothing is added to the networks until
  // this function returns.
  contents_.networks.push_back(std::move(network));
  NetworkGroup& stored = contents_.networks.back();
  Offset position = offset + kNetworkHeaderSize;
  // A service may not reach beyond `end`, so the loop stops exactly there. A remainder too small
  // for a service header fails in check_service.
  while (position < end) {
    if (!check_service(position, end, stored, position)) return false;
  }
  next = end;
  return true;
}

bool ImageChecker::check_service(Offset offset, Offset network_end, NetworkGroup& network, Offset& next) {
  if (offset + kServiceHeaderSize > network_end) {
    return fail(offset, text_of("nur %llu Bytes bis zum Ende der Netzgruppe bei Byte %llu, erwartet einen "
                                "Dienstkopf von 4 Bytes (die Länge der Netzgruppe passt nicht zu ihrem Inhalt)",
                                ull(network_end - offset), ull(network_end)));
  }
  ServiceGroup service;
  service.offset = offset;
  service.service_id = static_cast<std::uint16_t>(*view_.be16(offset));
  const std::uint32_t words = *view_.be16(offset + 2);
  // Compared within one network group only; the same service id may appear again in another
  // network.
  if (!network.services.empty() && service.service_id <= network.services.back().service_id) {
    odd(offset, text_of("Dienst %u nach Dienst %u, erwartet aufsteigende Dienstkennungen", service.service_id,
                        network.services.back().service_id));
  }
  if (words == 0) return fail(offset + 2, "Dienstgruppe der Länge 0, erwartet mindestens eine Taggruppe");
  const Offset end = offset + kServiceHeaderSize + 2 * Offset{words};
  // Holding each group inside its parent is what lets the inner levels read without asking for the
  // size of the file again.
  if (end > network_end) {
    return fail(offset + 2, text_of("Länge der Dienstgruppe %u Wörter reicht bis Byte %llu, erwartet ein Ende "
                                    "innerhalb der Netzgruppe (bis Byte %llu)",
                                    words, ull(end), ull(network_end)));
  }
  network.services.push_back(std::move(service));
  ServiceGroup& stored = network.services.back();
  Offset position = offset + kServiceHeaderSize;
  while (position < end) {
    if (!check_day(position, end, stored, position)) return false;
  }
  next = end;
  return true;
}

bool ImageChecker::check_day(Offset offset, Offset service_end, ServiceGroup& service, Offset& next) {
  if (offset + kDayHeaderSize > service_end) {
    return fail(offset, text_of("nur %llu Bytes bis zum Ende der Dienstgruppe bei Byte %llu, erwartet einen "
                                "Tageskopf von 4 Bytes (die Länge der Dienstgruppe passt nicht zu ihrem Inhalt)",
                                ull(service_end - offset), ull(service_end)));
  }
  DayGroup day;
  day.offset = offset;
  day.day_number = static_cast<std::uint16_t>(*view_.be16(offset));
  const std::uint32_t words = *view_.be16(offset + 2);
  // The comparison starts afresh with each service, and a repeated day number counts as odd.
  if (!service.days.empty() && day.day_number <= service.days.back().day_number) {
    odd(offset, text_of("Tag %u nach Tag %u, erwartet aufsteigende Tagesnummern", day.day_number,
                        service.days.back().day_number));
  }
  if (words == 0) return fail(offset + 2, "Taggruppe der Länge 0, erwartet mindestens einen Sendetermin");
  // An event takes 6 bytes, which is 3 words. Without this test the event loop below could start
  // an entry that runs over the end of the day group.
  if (words % 3 != 0) {
    return fail(
        offset + 2,
        text_of("Länge der Taggruppe %u Wörter, erwartet ein Vielfaches von 3 (6 Bytes je Sendetermin)", words));
  }
  const Offset end = offset + kDayHeaderSize + 2 * Offset{words};
  if (end > service_end) {
    return fail(offset + 2, text_of("Länge der Taggruppe %u Wörter reicht bis Byte %llu, erwartet ein Ende "
                                    "innerhalb der Dienstgruppe (bis Byte %llu)",
                                    words, ull(end), ull(service_end)));
  }
  service.days.push_back(std::move(day));
  DayGroup& stored = service.days.back();
  for (Offset position = offset + kDayHeaderSize; position < end; position += kIndexEventSize) {
    if (!check_event(position, stored)) return false;
  }
  next = end;
  return true;
}

// Reads its 6 bytes without a bounds test: check_day has already held the whole group inside the
// service. Wrong field values are only odd, so this stage itself always succeeds.
bool ImageChecker::check_event(Offset offset, DayGroup& day) {
  const std::uint8_t hour = *view_.u8(offset);
  const std::uint8_t minute_byte = *view_.u8(offset + 1);
  // Bit 7 is not part of the minute: 0xD9 leaves 0x59, which is minute 59.
  const std::uint8_t minute = minute_byte & ~kMinuteBit7;
  const std::uint8_t av_flags = *view_.u8(offset + 2);
  // Both tests are needed: 0x1A lies below 0x23 but is not BCD, and 0x24 is BCD but no hour.
  if (!valid_bcd(hour) || hour > 0x23) {
    odd(offset, text_of("Startstunde 0x%02X, erwartet BCD 0x00..0x23", hour));
  }
  if (!valid_bcd(minute) || minute > 0x59) {
    odd(offset + 1, text_of("Startminute 0x%02X, erwartet BCD 0x00..0x59 in Bit 0-6", minute_byte));
  }
  if (av_flags & kUnusedAvFlag) {
    odd(offset + 2, text_of("Ton- und Bildformat 0x%02X, erwartet Bit 7 frei (0x00..0x7F)", av_flags));
  }
  IndexEvent event;
  event.offset = offset;
  event.hour = bcd_value(hour);
  event.minute = bcd_value(minute);
  event.minute_bit7 = (minute_byte & kMinuteBit7) != 0;
  event.av_flags = av_flags;
  // Counted from the first byte of the image, like the offsets of the title records it is matched
  // with later.
  event.title_offset = *view_.be24(offset + 3);
  if (!day.events.empty()) {
    const IndexEvent& previous = day.events.back();
    // Orders by time, then by title reference. Two entries equal in all three values raise no
    // oddity, since the test is strict.
    if (std::tuple(event.hour, event.minute, event.title_offset) <
        std::tuple(previous.hour, previous.minute, previous.title_offset)) {
      odd(offset, text_of("Sendetermin %02d:%02d mit Titelsatz bei Byte %u nach %02d:%02d mit Titelsatz bei "
                          "Byte %u, erwartet aufsteigende Startzeiten, bei gleicher Zeit aufsteigende "
                          "Titelverweise",
                          event.hour, event.minute, event.title_offset, previous.hour, previous.minute,
                          previous.title_offset));
    }
  }
  if (event.minute_bit7) {
    note(offset + 1, text_of("Bit 7 der Startminute gesetzt (0x%02X); es zählt nicht zur Minute", minute_byte));
  }
  day.events.push_back(event);
  return true;
}

// Title records carry no count or total length, so this has to decide at every position whether
// another record or the zero fill begins.
bool ImageChecker::check_title_block() {
  const Offset first_part = contents_.first_part_size;
  // Zero bytes can form a title record (genre 0, duration 0:00, empty
  // title), so a zero run is the fill only where no event points into it.
  std::optional<Offset> last_reference;
  for (const IndexEvent* event : all_events()) {
    // References beyond the first part say nothing about where the fill starts;
    // check_event_references rejects them later.
    if (event->title_offset < first_part)
      last_reference = std::max(last_reference.value_or(0), Offset{event->title_offset});
  }
  std::optional<Offset> last_nonzero;
  // Runs backwards with i one past the byte being read, so the unsigned counter does not have to
  // go below its lower bound.
  for (Offset i = first_part; i > contents_.index_size; --i) {
    if (*view_.u8(i - 1) != 0) {
      last_nonzero = i - 1;
      break;
    }
  }
  Offset position = contents_.index_size;
  while (position < first_part) {
    const bool pointed_into = last_reference && *last_reference >= position;
    const bool all_zero = !last_nonzero || *last_nonzero < position;
    // With no reference at or behind this position, the rest is fill if it is all zero, whatever
    // its length, or if at most 16 bytes remain. The second case makes a stray byte near the end a
    // fault of the fill instead of the start of a title. With a 34-byte index, 20 bytes of titles
    // and a first part of 64, the fill begins at byte 54 and is 10 bytes long.
    if (!pointed_into && (all_zero || first_part - position <= kLongestFill)) {
      contents_.title_block_size = position - contents_.index_size;
      return check_zero_fill(position);
    }
    TitleRecord record;
    if (!check_title_record(position, record)) return false;
    // A record has at least 4 bytes, so the loop always advances.
    position += record.size;
    contents_.titles.push_back(std::move(record));
  }
  // Reached when the last record ends exactly at the end of the first part and leaves no room for
  // fill.
  return fail(first_part, text_of("Titelsätze reichen bis ans Ende des ersten Teils bei Byte %llu, erwartet "
                                  "dahinter 2 bis 16 Nullbytes bis zu einem Vielfachen von 16",
                                  ull(first_part)));
}

bool ImageChecker::check_zero_fill(Offset offset) {
  const Offset first_part = contents_.first_part_size;
  for (Offset i = offset; i < first_part; ++i) {
    const std::uint8_t byte = *view_.u8(i);
    if (byte != 0) {
      return fail(i, text_of("Byte 0x%02X in der Nullfüllung ab Byte %llu (kein Sendetermin verweist hierher), "
                             "erwartet 0 bis zum Ende des ersten Teils bei Byte %llu",
                             byte, ull(offset), ull(first_part)));
    }
  }
  // Cannot be 1: the index, each title record and the first part all have even sizes, and the
  // caller gets here only with bytes left.
  const Offset size = first_part - offset;
  if (size > kLongestFill) {
    return fail(offset, text_of("Nullfüllung von %llu Bytes, erwartet 2 bis 16 Bytes bis zum nächsten "
                                "Vielfachen von 16",
                                ull(size)));
  }
  contents_.zero_fill_size = size;
  return true;
}

bool ImageChecker::check_title_record(Offset offset, TitleRecord& record) {
  const Offset first_part = contents_.first_part_size;
  // Three fixed bytes and the NUL of an empty title are the least a record can have.
  if (offset + 4 > first_part) {
    return fail(offset, text_of("Titelsatz passt nicht vor das Ende des ersten Teils bei Byte %llu, erwartet "
                                "mindestens 4 Bytes",
                                ull(first_part)));
  }
  const std::uint8_t head = *view_.u8(offset);
  const std::uint8_t hours = *view_.u8(offset + 1);
  const std::uint8_t minutes = *view_.u8(offset + 2);
  record.offset = offset;
  // The first byte holds the genre in its lower seven bits and the subtitle flag in bit 7: 0x83 is
  // genre 3 with a subtitle.
  record.genre = head & ~kSubtitleBit;
  record.has_subtitle = (head & kSubtitleBit) != 0;
  if (record.genre > kHighestGenre) odd(offset, text_of("Genre %d im Titelsatz, erwartet 0..15", record.genre));
  if (!valid_bcd(hours)) odd(offset + 1, text_of("Dauer in Stunden 0x%02X, erwartet BCD 0x00..0x99", hours));
  // The hours may use the full BCD range up to 99, while the minutes end at 59.
  if (!valid_bcd(minutes) || minutes > 0x59) {
    odd(offset + 2, text_of("Dauer in Minuten 0x%02X, erwartet BCD 0x00..0x59", minutes));
  }
  record.duration_hours = bcd_value(hours);
  record.duration_minutes = bcd_value(minutes);
  Offset position = offset + 3;
  if (!read_text(position, "Titel", record.title, position)) return false;
  if (record.has_subtitle) {
    // Kept because read_text moves `position` on, and the oddity has to point to where the
    // subtitle starts.
    const Offset subtitle_offset = position;
    if (!read_text(position, "Untertitel", record.subtitle, position)) return false;
    if (record.subtitle.empty()) {
      odd(subtitle_offset, "leerer Untertitel, obwohl Bit 7 des Genrebytes einen ankündigt; erwartet 1 bis 63 Bytes");
    }
  }
  // Records have even length. A title of 3 bytes without subtitle takes 3 + 3 + 1 = 7 bytes, so
  // one zero byte follows and the size becomes 8.
  if ((position - offset) % 2 != 0) {
    if (position >= first_part) {
      return fail(position, "Titelsatz ungerader Länge am Ende des ersten Teils, erwartet ein Füllbyte 0");
    }
    const std::uint8_t pad = *view_.u8(position);
    if (pad != 0) {
      return fail(position, text_of("Füllbyte 0x%02X am Ende des Titelsatzes, erwartet 0 (Satzlänge gerade)", pad));
    }
    ++position;
  }
  record.size = static_cast<std::uint32_t>(position - offset);
  return true;
}

bool ImageChecker::read_text(Offset offset, const char* what, std::string& text, Offset& next) {
  const Offset first_part = contents_.first_part_size;
  const auto nul = view_.find_zero(offset, first_part);
  if (!nul) {
    return fail(offset, text_of("%s ohne NUL vor dem Ende des ersten Teils bei Byte %llu", what, ull(first_part)));
  }
  // A text that is too long is still read in full; only one without a NUL in the first part is a
  // fault, as the next field could not be found.
  if (*nul - offset > kLongestText) {
    odd(offset, text_of("%s von %llu Bytes, erwartet höchstens 63 Bytes", what, ull(*nul - offset)));
  }
  text = std::string(view_.text(offset, *nul - offset));
  next = *nul + 1;
  return true;
}

// Finds a record by its exact start; an offset into the middle of one gives null. The binary
// search relies on check_title_block having appended the titles in ascending order. The pointer
// holds only as long as the list of titles does not change.
const TitleRecord* ImageChecker::title_at(std::uint64_t offset) const {
  const auto& titles = contents_.titles;
  auto it = std::lower_bound(titles.begin(), titles.end(), offset,
                             [](const TitleRecord& record, std::uint64_t value) { return record.offset < value; });
  if (it == titles.end() || it->offset != offset) return nullptr;
  return &*it;
}

// In image order. The pointers lead into the stored groups, so call this only after check_index
// has finished adding to them.
std::vector<const IndexEvent*> ImageChecker::all_events() const {
  std::vector<const IndexEvent*> events;
  for (const auto& network : contents_.networks) {
    for (const auto& service : network.services) {
      for (const auto& day : service.days) {
        for (const auto& event : day.events) events.push_back(&event);
      }
    }
  }
  return events;
}

// `field` is the place of the reference itself and is where a fault is reported, not the place it
// points to.
bool ImageChecker::check_reference(Offset field, std::uint32_t title_offset, const char* who) {
  if (title_at(title_offset) != nullptr) return true;
  std::string text = text_of("%s verweist auf Byte %u, erwartet den Anfang eines Titelsatzes (ab Byte %llu)", who,
                             title_offset, ull(contents_.index_size));
  // A writer that forgets to move the offsets behind the index leaves them
  // counted from the first title record.
  if (title_at(Offset{title_offset} + contents_.index_size) != nullptr) {
    // With a 34-byte index, a reference of 0 finds no record, but 0 + 34 hits the first one, so
    // the message can name the likely cause.
    text += text_of("; Byte %llu wäre einer: fehlt die Indexgröße %llu?", ull(title_offset + contents_.index_size),
                    ull(contents_.index_size));
  }
  return fail(field, std::move(text));
}

bool ImageChecker::check_event_references() {
  for (const IndexEvent* event : all_events()) {
    // The reference lies behind hour, minute and flags, 3 bytes into the entry.
    if (!check_reference(event->offset + 3, event->title_offset, "Sendetermin")) return false;
  }
  return true;
}

// A block of length 0 is accepted and leaves the list of descriptions empty.
bool ImageChecker::check_description_block() {
  const Offset end = contents_.first_part_size + contents_.description_block_size;
  Offset position = contents_.first_part_size;
  while (position < end) {
    DescriptionRecord record;
    if (!check_description_record(position, end, record)) return false;
    position += record.size;
    contents_.descriptions.push_back(std::move(record));
  }
  return true;
}

bool ImageChecker::check_description_record(Offset offset, Offset block_end, DescriptionRecord& record) {
  if (offset + 2 > block_end) {
    return fail(offset, text_of("nur %llu Byte bis zum Ende des Beschreibungsblocks bei Byte %llu, erwartet einen "
                                "Beschreibungssatz von mindestens 8 Bytes",
                                ull(block_end - offset), ull(block_end)));
  }
  const std::uint32_t size = *view_.be16(offset);
  // Zero has its own message because it is how the terminator begins, which points to a block
  // length in the header that is too large.
  if (size == 0) {
    return fail(offset, text_of("Satzlänge 0 (Abschluss) im Beschreibungsblock, der laut Kopf bis Byte %llu reicht; "
                                "erwartet einen Beschreibungssatz von 8 bis 2046 Bytes",
                                ull(block_end)));
  }
  // The lower limit also ensures that the reference and at least the start of the text lie within
  // the record.
  if (size % 2 != 0 || size < kShortestDescription || size > kLongestDescription) {
    return fail(offset,
                text_of("Satzlänge %u des Beschreibungssatzes, erwartet eine gerade Zahl von 8 bis 2046", size));
  }
  if (offset + size > block_end) {
    return fail(offset, text_of("Satzlänge %u reicht bis Byte %llu, erwartet ein Ende innerhalb des "
                                "Beschreibungsblocks (bis Byte %llu)",
                                size, ull(offset + size), ull(block_end)));
  }
  record.offset = offset;
  record.size = size;
  record.title_offset = *view_.be24(offset + 2);
  if (!check_reference(offset + 2, record.title_offset, "Beschreibungssatz")) return false;
  if (!contents_.descriptions.empty()) {
    const std::uint32_t previous = contents_.descriptions.back().title_offset;
    // Only neighbours are compared. For references 34, 60, 34 the third is reported as out of
    // order, not as a second description of the same title.
    if (record.title_offset == previous) {
      odd(offset + 2, text_of("zweiter Beschreibungssatz zum Titelsatz bei Byte %u, erwartet höchstens einen je "
                              "Titelsatz",
                              record.title_offset));
    } else if (record.title_offset < previous) {
      odd(offset + 2, text_of("Beschreibungssatz zum Titelsatz bei Byte %u nach dem zu Byte %u, erwartet "
                              "aufsteigende Titelverweise",
                              record.title_offset, previous));
    }
  }
  const Offset text_offset = offset + 5;
  // The search ends with this record, so a text without NUL cannot run on into the next one.
  const auto nul = view_.find_zero(text_offset, offset + size);
  if (!nul) {
    return fail(text_offset, text_of("Beschreibungstext ohne NUL innerhalb der Satzlänge %u", size));
  }
  const Offset text_size = *nul - text_offset;
  if (text_size == 0) return fail(text_offset, "leerer Beschreibungstext, erwartet 1 bis 2040 Bytes");
  // The 6 bytes are length, reference and NUL. A text of 9 bytes gives 15, padded to 16, and one
  // of 10 gives 16 at once. The comparison also catches a NUL that comes too early for the stated
  // length.
  const Offset unpadded = 6 + text_size;
  const Offset expected = unpadded + unpadded % 2;
  if (expected != size) {
    return fail(offset, text_of("Satzlänge %u, erwartet %llu für einen Beschreibungstext von %llu Bytes", size,
                                ull(expected), ull(text_size)));
  }
  if (unpadded % 2 != 0) {
    const std::uint8_t pad = *view_.u8(offset + unpadded);
    if (pad != 0) {
      return fail(offset + unpadded,
                  text_of("Füllbyte 0x%02X am Ende des Beschreibungssatzes, erwartet 0 (Satzlänge gerade)", pad));
    }
  }
  record.text = std::string(view_.text(text_offset, text_size));
  return true;
}

bool ImageChecker::check_terminator() {
  const Offset start = contents_.first_part_size + contents_.description_block_size;
  // These reads stay inside the file because check_header has compared this same end with the file
  // size.
  for (Offset i = start; i < start + kTerminatorSize; ++i) {
    const std::uint8_t byte = *view_.u8(i);
    if (byte != 0) {
      return fail(i, text_of("Byte 0x%02X im Abschluss des Beschreibungsblocks ab Byte %llu, erwartet vier Nullbytes",
                             byte, ull(start)));
    }
  }
  const Offset end = start + kTerminatorSize;
  // Only a longer file is left to rule out; a shorter one has already failed in check_header.
  if (view_.size() > end) {
    return fail(end, text_of("%llu Bytes hinter dem Abschluss, erwartet das Dateiende", ull(view_.size() - end)));
  }
  return true;
}

// Only events count as use: a title that just a description refers to is still noted as unused.
void ImageChecker::note_title_use() {
  std::vector<bool> used(contents_.titles.size(), false);
  for (const IndexEvent* event : all_events()) {
    // The distance from the start of the list turns the pointer into the record's index.
    used[static_cast<std::size_t>(title_at(event->title_offset) - contents_.titles.data())] = true;
  }
  std::map<std::tuple<int, int, int, std::string, bool, std::string>, Offset> first_with_key;
  for (std::size_t i = 0; i < contents_.titles.size(); ++i) {
    const TitleRecord& record = contents_.titles[i];
    if (!used[i]) note(record.offset, "Titelsatz, auf den kein Sendetermin verweist");
    // The flag is part of the key, so a record that announces a subtitle but holds an empty one
    // differs from a record without any.
    auto key = std::tuple(record.genre, record.duration_hours, record.duration_minutes, record.title,
                          record.has_subtitle, record.subtitle);
    // emplace leaves an existing entry alone, so a third copy is also compared with the first one
    // and not with the second.
    auto [it, inserted] = first_with_key.emplace(std::move(key), record.offset);
    if (!inserted) {
      note(record.offset,
           text_of("Titelsatz gleicht dem bei Byte %llu in Genre, Dauer, Titel und Untertitel", ull(it->second)));
    }
  }
}

}  // namespace

ImageCheck check_image(std::span<const std::uint8_t> bytes) { return ImageChecker(bytes).run(); }

}  // namespace korvan::check
