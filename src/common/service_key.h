#pragma once
// A DVB service (original network, transport stream, service id) as one
// number, the network in the top bits: services compare and hash as
// numbers, and sorting the numbers sorts by network, stream, service.

#include <cstdint>

namespace korvan {

constexpr std::uint64_t service_key(std::uint16_t original_network_id, std::uint16_t transport_stream_id,
                                    std::uint16_t service_id) {
  return std::uint64_t{original_network_id} << 32 | std::uint64_t{transport_stream_id} << 16 | service_id;
}

}  // namespace korvan
