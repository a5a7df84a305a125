#pragma once
// Unicode text to the receiver's Windows-1252, one character to one byte: a
// character that Windows-1252 has becomes its byte; any other becomes the
// first character of its full canonical decomposition when that one is in
// Windows-1252 (c with caron -> c), else '?'. Used for the texts of XMLTV
// listings and for guide files and "sender.txt" saved as UTF-8, which are
// told apart from Windows-1252 here too. The plain code page, without
// stand-ins, is common/code_page.h.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/code_page.h"

namespace korvan {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The byte of one character by the rule above.
char transliterated_byte(char32_t code);

// The rule above piece by piece; a character split between two pieces is
// joined. A byte that begins no valid character becomes '?'.
class Windows1252Transliterator : public Utf8ToSingleBytes {
 public:
  Windows1252Transliterator() : Utf8ToSingleBytes(transliterated_byte) {}
};

// Whole UTF-8 text by the rule above.
std::string transliterate_to_windows1252(std::string_view utf8);

// Decides whether a guide file is UTF-8: fed piece by piece, it says
// whether the whole text was valid UTF-8 with at least one character
// beyond ASCII. A byte order mark at the start counts as UTF-8 at once.
class Utf8Detector {
 public:
  void feed(std::string_view bytes);
  // Counts `count` bytes below 0x80 as fed, without looking at them; only
  // before any byte from 0x80 up.
  void feed_ascii(std::size_t count);
  bool is_utf8() const;
  bool has_byte_order_mark() const { return bom_ && seen_ >= kUtf8ByteOrderMark.size(); }
  // Already known not to be UTF-8, whatever follows.
  bool decided_not_utf8() const { return !valid_ && !has_byte_order_mark(); }

 private:
  Utf8Decoder decoder_;
  std::size_t seen_ = 0;
  bool valid_ = true;
  bool multibyte_ = false;
  bool bom_ = false;
};

}  // namespace korvan
