#include "guide/text_to_windows1252.h"

#include <algorithm>
#include <cstring>

#include "common/ascii.h"
#include "common/byte_words.h"

namespace korvan {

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
        // Eight at a time while they are printable with single blanks
        // between them; a blank at the end of eight stays for the step
        // below, so that what is written never ends in a blank here.
        while (end - p >= 8 && max_bytes - size >= 8) {
          const std::uint64_t word = load_word(p);
          if (any_byte_below(word, 0x20) || any_byte_high(word)) break;
          const std::uint64_t blanks = bytes_equal_to(word, ' ');
          if ((blanks & (blanks << 8)) != 0) break;
          // All eight are stored; the room for them is there (each byte
          // read gives one at most), and a blank left out is written over.
          std::memcpy(out + size, p, 8);
          const std::size_t n = p[7] == ' ' ? 7 : 8;
          size += n;
          p += n;
        }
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
        put(transliterated_byte(decoder_.code()));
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

}  // namespace korvan
