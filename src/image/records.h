#pragma once
// Encoders of the two record kinds that the conversion appends while it
// reads: title records (genre, duration, title, subtitle) and description
// records (length, title offset, text). Both are padded to an even length.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvan {

// The most bytes of a title or subtitle, and of a description, that a
// record holds.
inline constexpr std::size_t kMaxTitleLength = 63;
inline constexpr std::size_t kMaxDescriptionLength = 2040;

struct TitleKey {
  std::uint8_t genre = 0;  // 0..15
  std::uint8_t duration_hours = 0;    // BCD
  std::uint8_t duration_minutes = 0;  // BCD
  std::string_view title;
  std::string_view subtitle;  // empty: none
};

// Length of the title record of `key`, padding included.
int title_record_length(const TitleKey& key);
// Writes the record at `out` (room for title_record_length bytes).
void encode_title_record(const TitleKey& key, std::uint8_t* out);
// The key that the record at `record` holds (its texts point into it).
TitleKey title_record_key(const std::uint8_t* record);
// Whether the record at `record` holds exactly `key`.
bool title_record_matches(const std::uint8_t* record, const TitleKey& key);

// Length of the description record of a text of `text_length` bytes.
inline int description_record_length(std::size_t text_length) {
  int length = static_cast<int>(text_length) + 6;
  return length + (length & 1);
}
void encode_description_record(std::string_view text, std::int32_t title_offset, std::uint8_t* out);

}  // namespace korvan
