/*
 * Turns the raw fields of an event into the image's values. The reader walks the descriptor loop
 * once, checking each descriptor with well_formed before using its inner lengths, and collects
 * views of the short and extended events along with genre and flags. Texts are decoded only after
 * the walk, because the choice of language needs all descriptors of a kind. Those views point into
 * the caller's loop, which must stay unchanged until read returns. Service names take a separate
 * path through libdvbpsi, behind the same check.
 */
#include "guide/eit_event.h"

#include <dvbpsi/dvbpsi.h>
#include <dvbpsi/descriptor.h>
#include <dvbpsi/dr_48.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "common/ascii.h"
#include "common/dates.h"
#include "guide/dvb_text.h"
#include "guide/eit_categories.h"
#include "guide/text_to_windows1252.h"
#include "image/records.h"

namespace korvan {
namespace {

constexpr std::uint8_t kShortEventTag = 0x4D;
constexpr std::uint8_t kExtendedEventTag = 0x4E;
constexpr std::uint8_t kComponentTag = 0x50;
constexpr std::uint8_t kContentTag = 0x54;

// 0x59 gives 59, while 0x5A gives -1, which callers must test for before they calculate with the
// result.
int bcd_value(std::uint8_t byte) {
  const int high = byte >> 4;
  const int low = byte & 0x0F;
  return high > 9 || low > 9 ? -1 : high * 10 + low;
}

// One descriptor handed to libdvbpsi, its decoding freed with it.
class Descriptor {
 public:
  // The size is passed in 8 bits, so a body may have at most 255 bytes, which a one-byte length
  // field ensures. The const_cast is there because libdvbpsi takes a non-const pointer.
  Descriptor(std::uint8_t tag, std::span<const std::uint8_t> body)
      : descriptor_(dvbpsi_NewDescriptor(tag, static_cast<std::uint8_t>(body.size()),
                                         const_cast<std::uint8_t*>(body.data()))) {}
  ~Descriptor() {
    if (descriptor_ != nullptr) dvbpsi_DeleteDescriptors(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // The source is left with null, so that the descriptor is deleted once.
  Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, nullptr)) {}

  dvbpsi_descriptor_t* get() const { return descriptor_; }

 private:
  dvbpsi_descriptor_t* descriptor_;
};

// Reads three bytes unchecked; well_formed has already required more than that of both event
// descriptors.
bool is_german(const std::uint8_t* code) {
  const char a = fold_ascii(static_cast<char>(code[0]));
  const char b = fold_ascii(static_cast<char>(code[1]));
  const char c = fold_ascii(static_cast<char>(code[2]));
  return (a == 'd' && b == 'e' && c == 'u') || (a == 'g' && b == 'e' && c == 'r');
}

// Whether a descriptor of language `code` is taken: the German ones when
// there are any, else those of the first language met.
bool of_chosen_language(const std::uint8_t* code, bool any_german, const std::uint8_t* first_code) {
  return any_german ? is_german(code) : std::equal(code, code + 3, first_code);
}

// Whether the lengths inside a descriptor's body stay within it; a
// descriptor whose lengths point beyond it is passed over.
bool well_formed(std::uint8_t tag, std::span<const std::uint8_t> body) {
  const std::size_t size = body.size();
  switch (tag) {
    case kServiceDescriptorTag: {
      if (size < 2) return false;
      const std::size_t name_at = 2 + std::size_t{body[1]};
      return name_at < size && name_at + 1 + body[name_at] <= size;
    }
    case kShortEventTag: {
      if (size < 5) return false;
      const std::size_t text_at = 4 + std::size_t{body[3]};
      return text_at < size && text_at + 1 + body[text_at] <= size;
    }
    case kExtendedEventTag: {
      if (size < 6) return false;
      const std::size_t items_end = 5 + std::size_t{body[4]};
      if (items_end >= size) return false;
      // The items must end exactly at items_end. With an items length of 2 and two zero lengths,
      // `at` goes 5, 6, 7 and passes; with an items length of 1 it reaches the end at 6, before
      // the item's own length, and fails.
      for (std::size_t at = 5; at < items_end;) {
        at += 1 + std::size_t{body[at]};  // item description
        if (at >= items_end) return false;
        at += 1 + std::size_t{body[at]};  // item
        if (at > items_end) return false;
      }
      return items_end + 1 + body[items_end] <= size;
    }
    case kComponentTag:
      return size >= 6;
    default:
      return true;
  }
}

std::string text_of(const std::uint8_t* bytes, int length, std::size_t max_bytes) {
  return listing_text(dvb_text_utf8({bytes, static_cast<std::size_t>(std::max(length, 0))}), max_bytes);
}

}  // namespace

bool eit_start_instant(const std::uint8_t* start, std::int64_t* instant) {
  if (std::all_of(start, start + 5, [](std::uint8_t b) { return b == 0xFF; })) return false;
  const int hour = bcd_value(start[2]);
  const int minute = bcd_value(start[3]);
  const int second = bcd_value(start[4]);
  if (hour < 0 || minute < 0 || second < 0 || hour > 23 || minute > 59 || second > 59) return false;
  // The 64-bit type is needed: the highest MJD, 65535, lies over 2^31 seconds after 1970. One day
  // after the epoch at 01:02:03 gives 86400 + 3723 = 90123.
  const std::int64_t mjd = (start[0] << 8) | start[1];
  *instant = (mjd - kMjdOfUnixEpoch) * 86400 + hour * 3600 + minute * 60 + second;
  return true;
}

DurationBytes eit_duration(const std::uint8_t* duration) {
  const int hours = bcd_value(duration[0]);
  const int minutes = bcd_value(duration[1]);
  // The seconds are checked but not counted. Minutes up to 99 are let through: 1:75 is 135 minutes
  // and becomes 2:15, and 99:99 is cut to 99:59.
  if (hours < 0 || minutes < 0 || bcd_value(duration[2]) < 0) return duration_bytes(0);
  return duration_bytes(hours * 60 + minutes);
}

void EitEventReader::read(std::span<const std::uint8_t> loop, EitEventTexts* out) {
  out->title.clear();
  out->subtitle.clear();
  out->description.clear();
  out->genre = 0;
  // Clearing keeps the vectors' capacity, which is what a reader used for many events saves.
  shorts_.clear();
  extendeds_.clear();
  EitAvFlags av;
  bool genre_seen = false;
  for (std::size_t at = 0; at + 2 <= loop.size();) {
    const std::uint8_t tag = loop[at];
    const std::size_t length = loop[at + 1];
    // A length beyond the loop leaves no way to find the next descriptor, so the walk ends; what
    // was collected before it still counts.
    if (at + 2 + length > loop.size()) break;
    const std::span<const std::uint8_t> body = loop.subspan(at + 2, length);
    // Advanced before the checks below, so that `continue` goes on to the next descriptor.
    at += 2 + length;
    if (!well_formed(tag, body)) continue;
    if (tag == kShortEventTag) {
      // language (3), name length, name, text length, text
      const std::size_t text_at = 4 + std::size_t{body[3]};
      shorts_.push_back({body.data(), body.subspan(4, body[3]), body.subspan(text_at + 1, body[text_at])});
    } else if (tag == kExtendedEventTag) {
      // number and last number, language (3), items length, items, text
      // length, text
      const std::size_t text_at = 5 + std::size_t{body[4]};
      extendeds_.push_back({static_cast<std::uint8_t>(body[0] >> 4), body.data() + 1,
                            body.subspan(text_at + 1, body[text_at])});
    } else if (tag == kComponentTag) {
      av.add_component(body[0] & 0x0F, body[1]);
    } else if (tag == kContentTag && !genre_seen && length % 2 == 0) {
      // Pairs of a content nibble pair and a user byte; one of odd length
      // is broken and passed over.
      genre_seen = true;
      // An empty first content descriptor leaves the genre at 0 and still shuts out later ones.
      if (length > 0) out->genre = eit_genre(body[0]);
    }
  }
  out->av_flags = av.flags();

  if (!shorts_.empty()) {
    // Looks through all of them first, since a German one may follow others. The extended events
    // make their own choice below, so title and description can differ in language.
    const bool any_german = std::any_of(shorts_.begin(), shorts_.end(), [](const auto& s) { return is_german(s.code); });
    for (const ShortEvent& s : shorts_) {
      if (!of_chosen_language(s.code, any_german, shorts_[0].code)) continue;
      take_text(s.name, kMaxTitleLength, &out->title);
      take_text(s.text, kMaxTitleLength, &out->subtitle);
      break;
    }
  }

  if (!extendeds_.empty()) {
    const bool any_german =
        std::any_of(extendeds_.begin(), extendeds_.end(), [](const auto& e) { return is_german(e.code); });
    // Points into the loop's bytes, not into the vector, so it stays valid while erase_if moves
    // the elements.
    const std::uint8_t* first_code = extendeds_[0].code;
    std::erase_if(extendeds_, [&](const ExtendedEvent& e) { return !of_chosen_language(e.code, any_german, first_code); });
    // In the order of their numbers, equal numbers as they came: an
    // insertion sort, for the handful an event has, without the buffer a
    // stable sort takes.
    for (std::size_t i = 1; i < extendeds_.size(); ++i) {
      const ExtendedEvent e = extendeds_[i];
      std::size_t j = i;
      // The strict comparison keeps equal numbers in their order: 1, 0, 1 becomes 0 and then both
      // 1s as they came.
      for (; j > 0 && extendeds_[j - 1].number > e.number; --j) extendeds_[j] = extendeds_[j - 1];
      extendeds_[j] = e;
    }
    // Each piece decoded with its own selector, then joined: a piece may
    // continue the previous one's word.
    utf8_.clear();
    for (const ExtendedEvent& e : extendeds_) append_dvb_text_utf8(e.text, utf8_);
    // take_text would clear the joined text in utf8_, so the second half is called directly; the
    // limit applies to the whole description.
    take_utf8(kMaxDescriptionLength, &out->description);
  }
}

void EitEventReader::take_text(std::span<const std::uint8_t> text, std::size_t max_bytes, std::string* out) {
  // append_dvb_text_utf8 adds to what is there, so the previous text must go first.
  utf8_.clear();
  append_dvb_text_utf8(text, utf8_);
  take_utf8(max_bytes, out);
}

void EitEventReader::take_utf8(std::size_t max_bytes, std::string* out) {
  builder_.start(out, max_bytes);
  builder_.append(utf8_);
  builder_.finish();
}

// Builds a new reader for each call; for many events, keep one EitEventReader.
void read_event_descriptors(std::span<const std::uint8_t> loop, EitEventTexts* out) {
  EitEventReader reader;
  reader.read(loop, out);
}

bool service_descriptor_name(std::span<const std::uint8_t> descriptor, std::string* name) {
  // Bytes after the descriptor's end are allowed and ignored. On each false return `name` keeps
  // its value.
  if (descriptor.size() < 2 || descriptor[0] != kServiceDescriptorTag || descriptor[1] + 2u > descriptor.size()) return false;
  if (!well_formed(kServiceDescriptorTag, descriptor.subspan(2, descriptor[1]))) return false;
  Descriptor d(kServiceDescriptorTag, descriptor.subspan(2, descriptor[1]));
  if (d.get() == nullptr) return false;
  // The decoded service is freed together with `d`, so the name has to be copied out before this
  // function returns.
  const dvbpsi_service_dr_t* service = dvbpsi_DecodeServiceDr(d.get());
  if (service == nullptr) return false;
  *name = text_of(service->i_service_name, service->i_service_name_length, kMaxTitleLength);
  return true;
}

}  // namespace korvan
