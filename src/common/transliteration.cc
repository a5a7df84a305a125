/*
 * Maps Unicode to single Windows-1252 bytes, and tells UTF-8 input from other text. The detector
 * tracks a leading byte order mark and the validity of the bytes separately, because the mark
 * alone settles the answer even when invalid bytes follow.
 */
#include "common/transliteration.h"

#include <algorithm>

#include "common/first_letter_table.h"

namespace korvan {

char transliterated_byte(char32_t code) {
  if (const std::optional<char> byte = windows1252_byte(code)) return *byte;
  const FirstLetter* end = kFirstLetters + kFirstLetterCount;
  // The binary search relies on kFirstLetters being sorted by code.
  const FirstLetter* found =
      std::lower_bound(kFirstLetters, end, code, [](const FirstLetter& e, char32_t c) { return e.code < c; });
  if (found != end && found->code == code) return static_cast<char>(found->byte);
  return '?';
}

std::string transliterate_to_windows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Windows1252Transliterator converter;
  converter.convert(utf8, out);
  converter.finish(out);
  return out;
}

void Utf8Detector::feed(std::string_view bytes) {
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (seen_ < kUtf8ByteOrderMark.size()) {
      // Each byte must match its place in the mark and all before it must have matched: EF BB 41
      // clears bom_ at the third byte.
      bom_ = (seen_ == 0 || bom_) && byte == static_cast<unsigned char>(kUtf8ByteOrderMark[seen_]);
    }
    ++seen_;
    if (!valid_) continue;
    switch (decoder_.feed(byte)) {
      case Utf8Decoder::Step::more:
        break;
      case Utf8Decoder::Step::done:
        if (decoder_.code() >= 0x80) multibyte_ = true;
        break;
      case Utf8Decoder::Step::bad:
      case Utf8Decoder::Step::bad_retry:
        valid_ = false;
        break;
    }
  }
}

void Utf8Detector::feed_ascii(std::size_t count) {
  // ASCII neither begins a byte order mark nor changes what is valid.
  if (count > 0 && seen_ < kUtf8ByteOrderMark.size()) bom_ = false;
  seen_ += count;
}

bool Utf8Detector::is_utf8() const {
  if (bom_ && seen_ >= kUtf8ByteOrderMark.size()) return true;
  // Pure ASCII gives false here, and so does text that stops inside a character.
  return valid_ && multibyte_ && !decoder_.in_character();
}

}  // namespace korvan
