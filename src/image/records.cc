/*
 * Encodes title and description records into bytes and reads title records back. Both title
 * readers rely on the encoder's form: bit 7 of the first byte says whether a subtitle follows, and
 * a zero byte ends each text. A genre must therefore stay below 0x80, and a title or subtitle must
 * contain no zero byte.
 */
#include "image/records.h"

#include <cstring>

#include "image/byte_layout.h"

namespace korvan {

// A five-letter title alone takes 3 + 5 + 1 = 9 bytes, made even as 10.
int title_record_length(const TitleKey& key) {
  int length = 3 + static_cast<int>(key.title.size()) + 1;
  if (!key.subtitle.empty()) length += static_cast<int>(key.subtitle.size()) + 1;
  return length + (length & 1);
}

void encode_title_record(const TitleKey& key, std::uint8_t* out) {
  int length = title_record_length(key);
  // Clearing first supplies the zero behind each text and any padding, so only the letters are
  // copied.
  std::memset(out, 0, static_cast<size_t>(length));
  out[0] = static_cast<std::uint8_t>(key.genre | (key.subtitle.empty() ? 0 : 0x80));
  out[1] = key.duration_hours;
  out[2] = key.duration_minutes;
  std::memcpy(out + 3, key.title.data(), key.title.size());
  if (!key.subtitle.empty()) {
    std::memcpy(out + 4 + key.title.size(), key.subtitle.data(), key.subtitle.size());
  }
}

bool title_record_matches(const std::uint8_t* record, const TitleKey& key) {
  if ((record[0] & 0x7F) != key.genre || record[1] != key.duration_hours ||
      record[2] != key.duration_minutes) {
    return false;
  }
  const char* title = reinterpret_cast<const char*>(record + 3);
  size_t title_length = std::strlen(title);
  if (std::string_view(title, title_length) != key.title) return false;
  if ((record[0] & 0x80) == 0) return key.subtitle.empty();
  const char* subtitle = title + title_length + 1;
  return std::string_view(subtitle) == key.subtitle;
}

void encode_description_record(std::string_view text, std::int32_t title_offset, std::uint8_t* out) {
  int length = description_record_length(text.size());
  // relocate_descriptions steps through the pool by this length and raises the offset behind it by
  // the index size.
  put_be16(out, static_cast<std::uint32_t>(length));
  put_be24(out + 2, static_cast<std::uint32_t>(title_offset));
  std::memcpy(out + 5, text.data(), text.size());
  std::memset(out + 5 + text.size(), 0, static_cast<size_t>(length) - 5 - text.size());
}

TitleKey title_record_key(const std::uint8_t* record) {
  TitleKey key;
  key.genre = record[0] & 0x7F;
  key.duration_hours = record[1];
  key.duration_minutes = record[2];
  // Set before the subtitle, whose place follows from the title's length.
  key.title = reinterpret_cast<const char*>(record + 3);
  if (record[0] & 0x80) key.subtitle = reinterpret_cast<const char*>(record + 3 + key.title.size() + 1);
  return key;
}

}  // namespace korvan
