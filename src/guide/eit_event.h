#pragma once
// One event of an event information table in the image's terms: its start
// instant, its duration, and from its descriptors the texts, the genre and
// the sound and picture flags. The event descriptors are read here, in
// place: libdvbpsi's decoders copy every descriptor and allocate a decoded
// one of up to 2.6 KB, which for the thousands of events of a stream cost
// more than reading the rest of it. A service's name (a handful per
// stream) is decoded by libdvbpsi.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "guide/duration.h"
#include "guide/text_to_windows1252.h"

namespace korvan {

// The tag of the service descriptor, which the SDT carries a service's
// name in.
inline constexpr std::uint8_t kServiceDescriptorTag = 0x48;

// The start of an event (MJD and UTC time in BCD, 40 bits) as seconds since
// 1970-01-01 00:00 UTC; false when it is undefined (all bits set) or
// unreadable (a nibble above 9, an hour above 23, minutes or seconds above
// 59).
bool eit_start_instant(const std::uint8_t* start, std::int64_t* instant);

// The duration (hh:mm:ss in BCD) without its seconds, minutes of 60 and
// more carried into the hours, at most 99:59; 0:00 when a nibble is above 9.
DurationBytes eit_duration(const std::uint8_t* duration);

struct EitEventTexts {
  std::string title;        // Windows-1252, at most 63 bytes
  std::string subtitle;     // Windows-1252, at most 63 bytes
  std::string description;  // Windows-1252, at most 2040 bytes
  std::uint8_t genre = 0;
  std::uint8_t av_flags = 0;
};

// Reads an event's descriptor loop. Title and subtitle come from a short
// event descriptor, the description from the texts of the extended event
// descriptors in the order of their numbers, both of the German language
// ("deu" or "ger") when there is one, else of the first language met
// among them. Genre from the first content descriptor, flags from the
// component descriptors.
void read_event_descriptors(std::span<const std::uint8_t> loop, EitEventTexts* out);

// read_event_descriptors for event after event, its working memory kept
// from one to the next.
class EitEventReader {
 public:
  void read(std::span<const std::uint8_t> loop, EitEventTexts* out);

 private:
  struct ShortEvent {
    const std::uint8_t* code;  // ISO 639, three bytes
    std::span<const std::uint8_t> name;
    std::span<const std::uint8_t> text;
  };
  struct ExtendedEvent {
    std::uint8_t number;
    const std::uint8_t* code;
    std::span<const std::uint8_t> text;
  };
  // A DVB text, and the UTF-8 text decoded so far, as the image's text.
  void take_text(std::span<const std::uint8_t> text, std::size_t max_bytes, std::string* out);
  void take_utf8(std::size_t max_bytes, std::string* out);

  std::vector<ShortEvent> shorts_;
  std::vector<ExtendedEvent> extendeds_;
  std::string utf8_;
  ListingTextBuilder builder_;
};

// A service descriptor's (0x48) service name, as the image's text; false
// when `descriptor` (tag, length and body) is none or is broken.
bool service_descriptor_name(std::span<const std::uint8_t> descriptor, std::string* name);

}  // namespace korvan
