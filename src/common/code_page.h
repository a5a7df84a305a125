#pragma once
// Windows-1252, the code page of the receiver, of the guide files and of the
// texts korvan writes, in both directions against UTF-8. This is the plain
// rule: a character the code page lacks becomes '?'. The conversion of
// listing texts stands a related letter in for some of them
// (guide/text_to_windows1252.h) on top of this one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvan {

// The characters of the bytes 0x80..0x9F, the only range where the code
// page differs from Latin-1; 0 where it has none (0x81, 0x8D, 0x8F, 0x90,
// 0x9D). The bytes 0xA0..0xFF are the characters U+00A0..U+00FF.
extern const char16_t kWindows1252High[32];

// The byte of a character that the code page has; nothing for any other.
std::optional<char> windows1252_byte(char32_t code);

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

// Converts UTF-8 text piece by piece into one byte per character, the one
// `byte_of` gives it; a character split between two pieces is joined. A
// byte that begins no valid character becomes '?'.
class Utf8ToSingleBytes {
 public:
  explicit Utf8ToSingleBytes(char (*byte_of)(char32_t code)) : byte_of_(byte_of) {}
  void convert(std::string_view utf8, std::string& out);
  // Ends the text: an unfinished character becomes '?'.
  void finish(std::string& out);

 private:
  char (*byte_of_)(char32_t code);
  Utf8Decoder decoder_;
};

// Every byte to its UTF-8 form: 0x00..0x7F unchanged, 0x80..0x9F through
// the code page's table (the five unassigned bytes become U+FFFD),
// 0xA0..0xFF to U+00A0..U+00FF.
std::string windows1252_to_utf8(std::string_view bytes);

// UTF-8 to the code page: a character it lacks, and a byte that begins no
// valid UTF-8 character (or an unfinished one at the end), becomes '?'.
std::string utf8_to_windows1252_or_question_mark(std::string_view utf8);

}  // namespace korvan
