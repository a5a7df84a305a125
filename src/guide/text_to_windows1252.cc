#include "guide/text_to_windows1252.h"

#include <algorithm>
#include <cstring>

#include "common/ascii.h"
#include "guide/first_letter_table.h"

namespace korvan {

const char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char windows1252_for(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  for (int i = 0; i < 32; ++i) {
    if (kWindows1252High[i] != 0 && kWindows1252High[i] == code) return static_cast<char>(0x80 + i);
  }
  const FirstLetter* end = kFirstLetters + kFirstLetterCount;
  const FirstLetter* found =
      std::lower_bound(kFirstLetters, end, code, [](const FirstLetter& e, char32_t c) { return e.code < c; });
  if (found != end && found->code == code) return static_cast<char>(found->byte);
  return '?';
}

Utf8Decoder::Step Utf8Decoder::feed(unsigned char byte) {
  if (missing_ == 0) {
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
    missing_ = 0;
    return Step::bad_retry;
  }
  low_ = 0x80;
  high_ = 0xBF;
  code_ = (code_ << 6) | (byte & 0x3F);
  return --missing_ == 0 ? Step::done : Step::more;
}

void Utf8ToWindows1252::convert(std::string_view utf8, std::string& out) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    switch (decoder_.feed(static_cast<unsigned char>(utf8[i]))) {
      case Utf8Decoder::Step::more:
        break;
      case Utf8Decoder::Step::done:
        out.push_back(windows1252_for(decoder_.code()));
        break;
      case Utf8Decoder::Step::bad:
        out.push_back('?');
        break;
      case Utf8Decoder::Step::bad_retry:
        out.push_back('?');
        --i;
        break;
    }
  }
}

void Utf8ToWindows1252::finish(std::string& out) {
  if (decoder_.in_character()) out.push_back('?');
  decoder_ = Utf8Decoder();
}

std::string utf8_to_windows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Utf8ToWindows1252 converter;
  converter.convert(utf8, out);
  converter.finish(out);
  return out;
}

void append_collapsed(std::string& text, std::string_view utf8, std::size_t max_chars) {
  // Four bytes per character at most; one more character tells that the
  // text went on behind the cut.
  const std::size_t max_bytes = (max_chars + 1) * 4;
  const std::size_t old_size = text.size();
  if (old_size >= max_bytes) return;
  text.resize(old_size + std::min(utf8.size(), max_bytes - old_size));
  char* out = text.data() + old_size;
  char* const limit = text.data() + text.size();
  // No blank at the start, none after a blank.
  char last = old_size == 0 ? ' ' : text[old_size - 1];
  for (const char* p = utf8.data(), *end = p + utf8.size(); p != end && out != limit; ++p) {
    if (is_xml_blank(*p)) {
      if (last == ' ') continue;
      last = ' ';
    } else {
      last = *p;
    }
    *out++ = last;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
}

void ListingTextBuilder::start(std::string* out, std::size_t max_bytes) {
  out_ = out;
  out_->clear();
  max_bytes_ = max_bytes;
  size_ = 0;
  decoder_ = Utf8Decoder();
  blank_ = false;
}

void ListingTextBuilder::put(char c) {
  char* const out = out_->data();
  if (blank_) {
    out[size_++] = ' ';
    blank_ = false;
    if (size_ == max_bytes_) return;
  }
  out[size_++] = c;
}

void ListingTextBuilder::append(std::string_view utf8) {
  // One pass: white space collapsed, characters converted and the text cut
  // as it goes. A converted character is never white space, so collapsing
  // before or while converting comes to the same. Every byte gives at most
  // one character, besides a blank due and the '?' of a character that the
  // piece before began.
  if (size_ >= max_bytes_) return;
  out_->resize(std::min(max_bytes_, size_ + utf8.size() + 2));
  // Kept in locals: a store through `out` could change any member.
  char* const out = out_->data();
  const std::size_t max_bytes = max_bytes_;
  std::size_t size = size_;
  bool blank = blank_;
  const auto put = [&](char c) {
    if (blank) {
      out[size++] = ' ';
      blank = false;
      if (size == max_bytes) return;
    }
    out[size++] = c;
  };
  const char* p = utf8.data();
  const char* const end = p + utf8.size();
  while (p != end && size < max_bytes) {
    const char c = *p;
    if (!decoder_.in_character()) {
      if (is_xml_blank(c)) {
        blank = size != 0;
        ++p;
        continue;
      }
      if (static_cast<unsigned char>(c) < 0x80) {
        // A run of ASCII characters stays as it is.
        put(c);
        ++p;
        const char* const stop = p + std::min(static_cast<std::size_t>(end - p), max_bytes - size);
        const char* q = p;
        while (q != stop && static_cast<unsigned char>(*q) < 0x80 && !is_xml_blank(*q)) ++q;
        std::memcpy(out + size, p, static_cast<std::size_t>(q - p));
        size += static_cast<std::size_t>(q - p);
        p = q;
        continue;
      }
    }
    switch (decoder_.feed(static_cast<unsigned char>(c))) {
      case Utf8Decoder::Step::more:
        ++p;
        break;
      case Utf8Decoder::Step::done:
        put(windows1252_for(decoder_.code()));
        ++p;
        break;
      case Utf8Decoder::Step::bad:
        put('?');
        ++p;
        break;
      case Utf8Decoder::Step::bad_retry:
        put('?');  // and the same byte again
        break;
    }
  }
  size_ = size;
  blank_ = blank;
  out_->resize(size_);
}

void ListingTextBuilder::finish() {
  if (decoder_.in_character() && size_ < max_bytes_) {
    out_->resize(std::min(max_bytes_, size_ + 2));
    put('?');
  }
  while (size_ != 0 && (*out_)[size_ - 1] == ' ') --size_;
  out_->resize(size_);
}

std::string listing_text(std::string_view utf8, std::size_t max_bytes) {
  std::string out;
  ListingTextBuilder builder;
  builder.start(&out, max_bytes);
  builder.append(utf8);
  builder.finish();
  return out;
}

void Utf8Detector::feed(std::string_view bytes) {
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (seen_ < kUtf8ByteOrderMark.size()) {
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
  return valid_ && multibyte_ && !decoder_.in_character();
}

}  // namespace korvan
