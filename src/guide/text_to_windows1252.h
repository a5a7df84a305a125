#pragma once
// The texts of XMLTV listings for the image: white space collapsed, the
// characters turned into Windows-1252 by the transliteration of
// common/transliteration.h, cut to what the image keeps.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/code_page.h"
#include "common/transliteration.h"

namespace korvan {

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

}  // namespace korvan
