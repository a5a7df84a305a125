#pragma once
// Unicode text to the receiver's Windows-1252, one character to one byte: a
// character that Windows-1252 has becomes its byte; any other becomes the
// first character of its full canonical decomposition when that one is in
// Windows-1252 (c with caron -> c), else '?'. Used for the texts of XMLTV
// listings and for guide files saved as UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvan {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The characters of the bytes 0x80..0x9F of Windows-1252; 0 where the code
// page has none (0x81, 0x8D, 0x8F, 0x90, 0x9D). The bytes 0xA0..0xFF are
// the characters U+00A0..U+00FF.
extern const char16_t kWindows1252High[32];

// The byte for one code point by the rule above.
char windows1252_for(char32_t code);

// Reads UTF-8 one byte at a time. Accepts exactly the valid sequences:
// no overlong forms, no surrogates, nothing above U+10FFFF.
class Utf8Decoder {
 public:
  enum class Step {
    more,      // the character goes on
    done,      // a character is complete: code()
    bad,       // this byte begins no character
    bad_retry  // the bytes before this one form no character; feed it again
  };
  Step feed(unsigned char byte);
  char32_t code() const { return code_; }
  bool in_character() const { return missing_ != 0; }

 private:
  char32_t code_ = 0;
  int missing_ = 0;
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
};

// Converts UTF-8 text piece by piece; a character split between two pieces
// is joined. A byte that begins no valid character becomes '?'.
class Utf8ToWindows1252 {
 public:
  void convert(std::string_view utf8, std::string& out);
  // Ends the text: an unfinished character becomes '?'.
  void finish(std::string& out);

 private:
  Utf8Decoder decoder_;
};

// Whole UTF-8 text converted.
std::string utf8_to_windows1252(std::string_view utf8);

// The text of an XMLTV element for the image: white-space runs (blank, TAB,
// CR, LF) become one blank, leading and trailing blanks go, the characters
// become Windows-1252, the result is cut to `max_bytes` and loses the
// blanks at its end.
std::string listing_text(std::string_view utf8, std::size_t max_bytes);

// listing_text made piece by piece, for character data that arrives in
// pieces.
class ListingTextBuilder {
 public:
  // Empties `out` and makes the text there, at most `max_bytes` long.
  void start(std::string* out, std::size_t max_bytes);
  void append(std::string_view utf8);
  // An unfinished character becomes '?'; the blanks at the end go.
  void finish();

 private:
  void put(char c);
  std::string* out_ = nullptr;
  std::size_t max_bytes_ = 0;
  std::size_t size_ = 0;  // of the text made; `out_` may be longer meanwhile
  Utf8Decoder decoder_;
  bool blank_ = false;  // a blank is due before the next character
};

// Appends an UTF-8 piece to `text` with every white-space run turned into
// one blank and no blank at the start; stops growing beyond `max_chars`
// characters, which is all that listing_text can keep of it.
void append_collapsed(std::string& text, std::string_view utf8, std::size_t max_chars);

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
