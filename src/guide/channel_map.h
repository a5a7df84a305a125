#pragma once
// Channel maps: the files with which receiver EPG importers map the channel
// ids of XMLTV listings to DVB services,
//
//   <channels>
//     <channel id="ZDF.de">1:0:19:2B66:3F3:1:C00000:0:0:0:</channel>
//   </channels>
//
// read through expat under the rules of guide/guarded_xml_parser.h. A
// channel's text is a service reference REFTYPE:FLAGS:STYPE:SID:TSID:ONID:
// NAMESPACE:... in hexadecimal; the upper 16 bits of NAMESPACE tell where
// the service is received.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/byte_source.h"
#include "guide/guarded_xml_parser.h"

namespace korvan {

// Where a service is received: the upper 16 bits of a NAMESPACE. For
// satellite the orbital position in tenths of a degree east (a western
// position w stored as 3600 - w); kTerrestrial and kCable for the others.
struct ReceptionPlace {
  std::uint16_t code = 0;
  friend bool operator==(ReceptionPlace, ReceptionPlace) = default;
};
inline constexpr ReceptionPlace kTerrestrial{0xEEEE};
inline constexpr ReceptionPlace kCable{0xFFFF};
// Where the German channels are received: 19.2 degrees east.
inline constexpr ReceptionPlace kAstra19E{192};

// The place a user names: "19.2E", "13E", "5W" (degrees, at most one
// decimal, up to 180), "T" for terrestrial, "C" for cable (letters in any
// case). Nothing for any other text.
std::optional<ReceptionPlace> reception_place_of(std::string_view text);

// The numbers "sender.txt" needs of a service, and where it is received.
struct ServiceReference {
  std::uint16_t service_id = 0;
  std::uint16_t transport_stream_id = 0;
  std::uint16_t original_network_id = 0;
  ReceptionPlace place;
};

// A service reference that names a DVB service: REFTYPE 1, FLAGS 0 (64 is
// a marker), SID, TSID and ONID hexadecimal from 1 to FFFF, NAMESPACE
// hexadecimal; blanks around the text are ignored. Nothing otherwise.
std::optional<ServiceReference> parse_service_reference(std::string_view text);

// Why a map was refused besides what any XML document may be refused for.
inline constexpr std::string_view kMapWrongRoot = "Wurzelelement ist nicht channels";

class ChannelMap {
 public:
  // Keeps the services received at `place`.
  explicit ChannelMap(ReceptionPlace place) : place_(place) {}

  // Keeps only the ids in `ids` (compared without regard to the case of
  // A-Z), so that what a map holds is bounded by what the listings name.
  void keep_only(const std::unordered_set<std::string>& folded_ids) { wanted_ = &folded_ids; }

  // Reads a map's XML (unpacked); false when it is refused, with `refusal`
  // set. Several maps may be read into one; the first line counts.
  bool read(ByteSource& input, XmlRefusal* refusal);
  // The same for a map's bytes as stored: plain, gzip or xz. A fault of
  // the bytes (broken packing, a read error) sets `fault` instead.
  bool read_stored(std::unique_ptr<ByteSource> stored, XmlRefusal* refusal, SourceFault* fault);

  // The service of `id` at the place: of its lines there, the first in
  // file order; ids compare without regard to the case of A-Z. Null when
  // the map has none.
  const ServiceReference* find(std::string_view id) const;

  // `channel` elements that named a service (at any place), and those
  // skipped: not a DVB service, a marker, numbers out of range.
  long service_lines() const { return service_lines_; }
  long skipped_lines() const { return skipped_lines_; }
  // Ids with a service at the place.
  std::size_t size() const { return services_.size(); }

 private:
  friend class ChannelMapParser;
  void take(std::string_view id, std::string_view reference);

  ReceptionPlace place_;
  const std::unordered_set<std::string>* wanted_ = nullptr;
  std::unordered_map<std::string, ServiceReference> services_;  // by the id with A-Z folded
  long service_lines_ = 0;
  long skipped_lines_ = 0;
};

// `id` with A-Z folded to lower case, as maps and listings compare ids.
std::string folded_id(std::string_view id);

}  // namespace korvan
