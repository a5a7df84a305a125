/*
 * Converts text between Windows-1252 and UTF-8. Toward UTF-8, a byte maps directly or through the
 * table and is appended as one to three bytes. The other way, a decoder that remembers a partial
 * character between calls drives a converter, which writes one byte per character or '?'. Both
 * directions use the same table, and finish must follow the last piece so that a cut character
 * still leaves its mark.
 */
#include "common/code_page.h"

namespace korvan {
namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;

// Every character of the code page lies in the Basic Multilingual Plane.
void append_utf8(std::string& out, char16_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // The euro sign U+20AC comes here: 0x20AC >> 12 is 2, giving E2, and the two lower groups of
    // six bits give 82 and AC.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

const char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

std::optional<char> windows1252_byte(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  for (int i = 0; i < 32; ++i) {
    if (kWindows1252High[i] != 0 && kWindows1252High[i] == code) return static_cast<char>(0x80 + i);
  }
  return std::nullopt;
}

Utf8Decoder::Step Utf8Decoder::feed(unsigned char byte) {
  if (missing_ == 0) {
    // These bounds apply to the byte right after the lead. Some leads below narrow them: E0 80 is
    // refused because 0x80 lies under 0xA0.
    low_ = 0x80;
    high_ = 0xBF;
    if (byte < 0x80) {
      code_ = byte;
      return Step::done;
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
      code_ = byte & 0x1F;
      missing_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      code_ = byte & 0x0F;
      missing_ = 2;
      if (byte == 0xE0) low_ = 0xA0;   // no overlong forms
      if (byte == 0xED) high_ = 0x9F;  // no surrogates
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      code_ = byte & 0x07;
      missing_ = 3;
      if (byte == 0xF0) low_ = 0x90;
      if (byte == 0xF4) high_ = 0x8F;  // nothing above U+10FFFF
    } else {
      return Step::bad;
    }
    return Step::more;
  }
  if (byte < low_ || byte > high_) {
    // Back to the start state, so the repeated byte is judged as a lead. That path never returns
    // bad_retry, so a caller's repeat cannot loop forever.
    missing_ = 0;
    return Step::bad_retry;
  }
  low_ = 0x80;
  high_ = 0xBF;
  code_ = (code_ << 6) | (byte & 0x3F);
  return --missing_ == 0 ? Step::done : Step::more;
}

void Utf8ToSingleBytes::convert(std::string_view utf8, std::string& out) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    switch (decoder_.feed(static_cast<unsigned char>(utf8[i]))) {
      case Utf8Decoder::Step::more:
        break;
      case Utf8Decoder::Step::done:
        out.push_back(byte_of_(decoder_.code()));
        break;
      case Utf8Decoder::Step::bad:
        out.push_back('?');
        break;
      case Utf8Decoder::Step::bad_retry:
        out.push_back('?');
        // If a character split between pieces fails on the new piece's first byte, i wraps below
        // zero and the loop's ++i returns it to 0, which unsigned arithmetic permits.
        --i;  // the same byte again
        break;
    }
  }
}

void Utf8ToSingleBytes::finish(std::string& out) {
  if (decoder_.in_character()) out.push_back('?');
  decoder_ = Utf8Decoder();
}

std::string windows1252_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // Plain char may be signed; 0xE4 would then be negative and fail the range test and table
    // index.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 || byte > 0x9F) {
      append_utf8(out, byte);
    } else {
      const char16_t code = kWindows1252High[byte - 0x80];
      append_utf8(out, code != 0 ? code : kReplacementCharacter);
    }
  }
  return out;
}

std::string utf8_to_windows1252_or_question_mark(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Utf8ToSingleBytes converter([](char32_t code) { return windows1252_byte(code).value_or('?'); });
  converter.convert(utf8, out);
  converter.finish(out);
  return out;
}

}  // namespace korvan
