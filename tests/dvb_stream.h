#pragma once
// Writes DVB transport streams for tests and the benchmark: descriptors,
// event information and service description sections with their CRC, and
// the packets that carry sections on a PID (one section to a packet run,
// or several packed into one), with stuffing, and filler packets.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "guide/section_crc.h"

namespace korvan::testing {

// Its own type, so that the operators below are found wherever it is used.
struct Bytes : std::vector<std::uint8_t> {
  using std::vector<std::uint8_t>::vector;
};

inline Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes& operator+=(Bytes& a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes operator+(Bytes a, const Bytes& b) { return a += b; }

inline std::uint8_t bcd(int value) { return static_cast<std::uint8_t>((value / 10) << 4 | value % 10); }

inline Bytes descriptor(std::uint8_t tag, const Bytes& body) {
  Bytes d{tag, static_cast<std::uint8_t>(body.size())};
  return d += body;
}

inline Bytes short_event(std::string_view language, const Bytes& name, const Bytes& text) {
  Bytes body = bytes_of(language);
  body.push_back(static_cast<std::uint8_t>(name.size()));
  body += name;
  body.push_back(static_cast<std::uint8_t>(text.size()));
  body += text;
  return descriptor(0x4D, body);
}

// An extended event descriptor with text and no items.
inline Bytes extended_event(int number, int last, std::string_view language, const Bytes& text) {
  Bytes body{static_cast<std::uint8_t>(number << 4 | last)};
  body += bytes_of(language);
  body.push_back(0);  // no items
  body.push_back(static_cast<std::uint8_t>(text.size()));
  body += text;
  return descriptor(0x4E, body);
}

inline Bytes component(std::uint8_t stream_content, std::uint8_t type) {
  Bytes body{stream_content, type, 0};
  body += bytes_of("deu");
  return descriptor(0x50, body);
}

inline Bytes content(std::uint8_t nibbles) { return descriptor(0x54, Bytes{nibbles, 0}); }

inline Bytes service_descriptor(const Bytes& provider, const Bytes& name) {
  Bytes body{0x01, static_cast<std::uint8_t>(provider.size())};
  body += provider;
  body.push_back(static_cast<std::uint8_t>(name.size()));
  body += name;
  return descriptor(0x48, body);
}

struct EitEvent {
  std::uint16_t event_id = 1;
  std::uint16_t mjd = 0;
  int hour = 0, minute = 0, second = 0;
  int duration_hours = 0, duration_minutes = 0, duration_seconds = 0;
  bool undefined_start = false;  // all 40 bits set
  Bytes descriptors;
};

inline Bytes event_bytes(const EitEvent& e) {
  Bytes b{static_cast<std::uint8_t>(e.event_id >> 8), static_cast<std::uint8_t>(e.event_id),
          static_cast<std::uint8_t>(e.mjd >> 8), static_cast<std::uint8_t>(e.mjd), bcd(e.hour), bcd(e.minute),
          bcd(e.second), bcd(e.duration_hours), bcd(e.duration_minutes), bcd(e.duration_seconds),
          static_cast<std::uint8_t>(0x80 | e.descriptors.size() >> 8), static_cast<std::uint8_t>(e.descriptors.size())};
  if (e.undefined_start) std::fill(b.begin() + 2, b.begin() + 7, 0xFF);
  return b += e.descriptors;
}

// A long section: header, `body` after the last section number, CRC.
inline Bytes long_section(std::uint8_t table_id, std::uint16_t extension, int version, int section_number,
                          int last_section_number, const Bytes& body, bool current = true) {
  const std::size_t length = 5 + body.size() + 4;
  Bytes s{table_id, static_cast<std::uint8_t>(0xF0 | length >> 8), static_cast<std::uint8_t>(length),
          static_cast<std::uint8_t>(extension >> 8), static_cast<std::uint8_t>(extension),
          static_cast<std::uint8_t>(0xC0 | (version & 31) << 1 | (current ? 1 : 0)),
          static_cast<std::uint8_t>(section_number), static_cast<std::uint8_t>(last_section_number)};
  s += body;
  const std::uint32_t crc = section_crc(s.data(), s.size());
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<std::uint8_t>(crc >> shift));
  return s;
}

struct EitSection {
  std::uint8_t table_id = 0x50;
  std::uint16_t service_id = 28006;
  std::uint16_t transport_stream_id = 1079;
  std::uint16_t original_network_id = 1;
  int version = 0;
  int section_number = 0;
  int last_section_number = 0;
  int segment_last_section_number = 0;
  bool current = true;
  std::vector<EitEvent> events;
};

inline Bytes eit_section(const EitSection& e) {
  Bytes body{static_cast<std::uint8_t>(e.transport_stream_id >> 8), static_cast<std::uint8_t>(e.transport_stream_id),
             static_cast<std::uint8_t>(e.original_network_id >> 8), static_cast<std::uint8_t>(e.original_network_id),
             static_cast<std::uint8_t>(e.segment_last_section_number), e.table_id};
  for (const EitEvent& event : e.events) body += event_bytes(event);
  return long_section(e.table_id, e.service_id, e.version, e.section_number, e.last_section_number, body, e.current);
}

struct SdtService {
  std::uint16_t service_id = 0;
  Bytes descriptors;
};

inline Bytes sdt_section(std::uint8_t table_id, std::uint16_t transport_stream_id, std::uint16_t original_network_id,
                         const std::vector<SdtService>& services) {
  Bytes body{static_cast<std::uint8_t>(original_network_id >> 8), static_cast<std::uint8_t>(original_network_id), 0xFF};
  for (const SdtService& s : services) {
    body += Bytes{static_cast<std::uint8_t>(s.service_id >> 8), static_cast<std::uint8_t>(s.service_id), 0xFC,
                  static_cast<std::uint8_t>(0x80 | s.descriptors.size() >> 8),
                  static_cast<std::uint8_t>(s.descriptors.size())};
    body += s.descriptors;
  }
  return long_section(table_id, transport_stream_id, 0, 0, 0, body);
}

// Packets of one PID with their continuity counter.
class PidWriter {
 public:
  explicit PidWriter(std::uint16_t pid) : pid_(pid) {}

  // The sections in packets: each section begins a packet of its own, or
  // with `packed` each follows the one before in the same packet. The last
  // packet is filled with stuffing.
  Bytes packets(const std::vector<Bytes>& sections, bool packed = false) {
    Bytes out;
    Bytes payload;  // of the packet being filled
    bool unit_start = false;
    const auto emit = [&] {
      payload.resize(184, 0xFF);
      out += header(unit_start);
      out += payload;
      payload.clear();
      unit_start = false;
    };
    for (const Bytes& section : sections) {
      if (!payload.empty() && (!packed || payload.size() >= 184)) emit();
      if (!payload.empty() && !unit_start) {
        // The tail of the section before comes first: the pointer skips it.
        payload.insert(payload.begin(), static_cast<std::uint8_t>(payload.size()));
        unit_start = true;
        if (payload.size() >= 184) emit();
      }
      if (payload.empty()) {
        payload.push_back(0);
        unit_start = true;
      }
      for (std::size_t at = 0; at < section.size();) {
        if (payload.size() == 184) emit();
        const std::size_t n = std::min(184 - payload.size(), section.size() - at);
        payload.insert(payload.end(), section.begin() + static_cast<std::ptrdiff_t>(at),
                       section.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
      }
    }
    if (!payload.empty()) emit();
    return out;
  }

 private:
  Bytes header(bool unit_start) {
    Bytes h{0x47, static_cast<std::uint8_t>((unit_start ? 0x40 : 0) | pid_ >> 8), static_cast<std::uint8_t>(pid_),
            static_cast<std::uint8_t>(0x10 | continuity_)};
    continuity_ = (continuity_ + 1) & 0x0F;
    return h;
  }
  std::uint16_t pid_;
  int continuity_ = 0;
};

inline constexpr std::uint16_t kEitPid = 0x12;
inline constexpr std::uint16_t kSdtPid = 0x11;

// `count` packets of a video PID, their payload all `fill`.
inline Bytes video_packets(int count, std::uint8_t fill = 0x00) {
  Bytes out;
  for (int i = 0; i < count; ++i) {
    out += Bytes{0x47, 0x01, 0x00, static_cast<std::uint8_t>(0x10 | (i & 0x0F))};
    out.insert(out.end(), 184, fill);
  }
  return out;
}

// The packets as an M2TS recording stores them: a 4-byte prefix before each.
inline Bytes m2ts(const Bytes& packets) {
  Bytes out;
  for (std::size_t at = 0; at + 188 <= packets.size(); at += 188) {
    out += Bytes{0x00, 0x00, 0x00, 0x00};
    out.insert(out.end(), packets.begin() + static_cast<std::ptrdiff_t>(at),
               packets.begin() + static_cast<std::ptrdiff_t>(at + 188));
  }
  return out;
}

inline std::string as_string(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace korvan::testing
