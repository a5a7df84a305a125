/*
 * Keeps a record of every reading of a section and an index from each identity to its latest
 * reading. seen_again settles an unchanged repeat by renewing that reading's stamp, which moves
 * all its events on in stream order at once; when it returns false, read_now starts a new reading.
 */
#include "guide/section_sightings.h"

namespace korvan {

std::uint64_t SectionSightings::identity(std::uint8_t table_id, std::uint8_t section_number, std::uint64_t service) {
  // The service key takes 48 bits.
  return std::uint64_t{table_id} << 56 | std::uint64_t{section_number} << 48 | (service & 0xFFFFFFFFFFFFu);
}

std::uint32_t SectionSightings::hash_of(std::uint64_t identity) {
  const std::uint64_t h = identity * 0x9E3779B97F4A7C15u;
  // The upper half is taken because the table id and section number, in the top bits, cannot
  // affect the lower half of the product.
  return static_cast<std::uint32_t>(h >> 32);
}

bool SectionSightings::seen_again(std::uint64_t identity, std::uint32_t crc, std::uint32_t size) {
  const std::uint32_t last =
      latest_.find(hash_of(identity), [&](std::uint32_t i) { return readings_[i].identity == identity; });
  if (last == IndexTable::kNone) return false;
  Reading& reading = readings_[last];
  if (reading.crc != crc || reading.size != size || reading.taken_away != 0) return false;
  reading.stamp = ++stamp_;
  return true;
}

std::uint32_t SectionSightings::read_now(std::uint64_t identity, std::uint32_t crc, std::uint32_t size) {
  const auto index = static_cast<std::uint32_t>(readings_.size());
  // Stored before the search, since the comparison looks readings up by number.
  readings_.push_back(Reading{identity, ++stamp_, crc, size, 0});
  bool added = false;
  std::uint32_t& latest = latest_.find_or_add(
      index, hash_of(identity),
      [this](std::uint32_t a, std::uint32_t b) { return readings_[a].identity == readings_[b].identity; }, &added);
  // The readings before stay for the events that only they gave.
  latest = index;
  return index;
}

void SectionSightings::clear() {
  readings_ = std::vector<Reading>();
  latest_ = IndexTable();
  stamp_ = 0;
}

}  // namespace korvan
