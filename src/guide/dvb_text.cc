#include "guide/dvb_text.h"

#include "common/byte_words.h"
#include "common/code_page.h"
#include "guide/dvb_charsets.h"

namespace korvan {
namespace {

constexpr std::uint8_t kLineBreak = 0x8A;
constexpr char32_t kWideControls = 0xE080;  // U+E080-U+E09F
constexpr char32_t kWideLineBreak = 0xE08A;

void put_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// C0 controls but the white space and DEL, in every table: they are no
// text, and a NUL would end a record's text early.
bool is_c0_control(char32_t code) {
  return (code < 0x20 && code != '\t' && code != '\n' && code != '\r') || code == 0x7F;
}

// A character of a wide table: its control codes go, the line break is a
// blank, surrogates stand for nothing of the Basic Multilingual Plane.
void put_wide(std::string& out, char32_t code) {
  if (is_c0_control(code)) {
    out += '?';
  } else if (code == kWideLineBreak) {
    out += ' ';
  } else if (code >= kWideControls && code < kWideControls + 0x20) {
    return;
  } else if (code >= 0xD800 && code < 0xE000) {
    out += '?';
  } else {
    put_utf8(out, code);
  }
}

// A byte below 0xA0 of a single-byte table; false when it is 0xA0 or above.
bool put_low_byte(std::string& out, std::uint8_t byte) {
  if (byte >= 0xA0) return false;
  if (byte == kLineBreak) {
    out += ' ';
  } else if (byte >= 0x80) {
    // a control code: dropped
  } else if (is_c0_control(byte)) {
    out += '?';
  } else {
    out += static_cast<char>(byte);
  }
  return true;
}

// The printable ASCII bytes of `text` from `at` on, the same in every
// single-byte table, appended in one piece; returns where they end.
std::size_t put_ascii_run(std::span<const std::uint8_t> text, std::size_t at, std::string& out) {
  std::size_t end = at;
  for (; end + 8 <= text.size(); end += 8) {
    const std::uint64_t word = load_word(text.data() + end);
    if (any_byte_below(word, 0x20) || any_byte_high(word) || bytes_equal_to(word, 0x7F) != 0) break;
  }
  while (end < text.size() && text[end] >= 0x20 && text[end] < 0x7F) ++end;
  out.append(reinterpret_cast<const char*>(text.data() + at), end - at);
  return end;
}

void put_code_or_unknown(std::string& out, char16_t code) {
  if (code == 0) {
    out += '?';
  } else {
    put_utf8(out, code);
  }
}

void decode_6937(std::span<const std::uint8_t> text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    i = put_ascii_run(text, i, out);
    if (i == text.size()) break;
    const std::uint8_t byte = text[i];
    if (byte >= 0xC1 && byte <= 0xCF) {
      const char16_t* composed = kIso6937Composed[byte - 0xC1];
      // A mark at the end is dropped; so is one without a letter it makes
      // a letter with (the letter stays).
      if (i + 1 >= text.size()) break;
      const std::uint8_t letter = text[i + 1];
      int index = -1;
      if (letter >= 'A' && letter <= 'Z') index = letter - 'A';
      if (letter >= 'a' && letter <= 'z') index = 26 + (letter - 'a');
      if (byte == 0xC9 || byte == 0xCC) {
        out += '?';  // unassigned
      } else if (index >= 0 && composed[index] != 0) {
        put_utf8(out, composed[index]);
        ++i;
      }
      continue;
    }
    if (!put_low_byte(out, byte)) put_code_or_unknown(out, kIso6937Upper[byte - 0xA0]);
  }
}

void decode_8859(int part, std::span<const std::uint8_t> text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    i = put_ascii_run(text, i, out);
    if (i == text.size()) break;
    const std::uint8_t byte = text[i];
    if (!put_low_byte(out, byte)) put_code_or_unknown(out, kIso8859Upper[part][byte - 0xA0]);
  }
}

void decode_ucs2(std::span<const std::uint8_t> text, std::string& out) {
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) put_wide(out, static_cast<char32_t>(text[i] << 8 | text[i + 1]));
}

void decode_utf8(std::span<const std::uint8_t> text, std::string& out) {
  Utf8Decoder decoder;
  for (std::size_t i = 0; i < text.size();) {
    switch (decoder.feed(text[i])) {
      case Utf8Decoder::Step::more:
        ++i;
        break;
      case Utf8Decoder::Step::done:
        put_wide(out, decoder.code());
        ++i;
        break;
      case Utf8Decoder::Step::bad:
        out += '?';
        ++i;
        break;
      case Utf8Decoder::Step::bad_retry:
        out += '?';
        break;
    }
  }
  if (decoder.in_character()) out += '?';
}

void decode_ascii(std::span<const std::uint8_t> text, std::string& out) {
  for (std::uint8_t byte : text) out += byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '?';
}

// The ISO/IEC 8859 part that selector 0x01-0x0B names (0x08 names none).
int selected_8859_part(std::uint8_t selector) { return selector == 0x08 ? 0 : selector + 4; }

}  // namespace

void append_dvb_text_utf8(std::span<const std::uint8_t> text, std::string& out) {
  if (text.empty()) return;
  out.reserve(out.size() + text.size());
  const std::uint8_t selector = text[0];
  if (selector >= 0x20) {
    decode_6937(text, out);
  } else if (selector >= 0x01 && selector <= 0x0B && selected_8859_part(selector) != 0) {
    decode_8859(selected_8859_part(selector), text.subspan(1), out);
  } else if (selector == 0x10) {
    const int part = text.size() >= 3 && text[1] == 0 ? text[2] : 0;
    if (part >= 1 && part <= 15 && part != 12) {
      decode_8859(part, text.subspan(3), out);
    } else {
      decode_ascii(text.subspan(std::min<std::size_t>(3, text.size())), out);
    }
  } else if (selector == 0x11) {
    decode_ucs2(text.subspan(1), out);
  } else if (selector == 0x15) {
    decode_utf8(text.subspan(1), out);
  } else {
    decode_ascii(text.subspan(std::min<std::size_t>(selector == 0x1F ? 2 : 1, text.size())), out);
  }
}

std::string dvb_text_utf8(std::span<const std::uint8_t> text) {
  std::string out;
  append_dvb_text_utf8(text, out);
  return out;
}

}  // namespace korvan
