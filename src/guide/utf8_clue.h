#pragma once
// Tells whether a guide looks like it was saved as UTF-8 rather than in the
// 8-bit code page the guides use. Such a guide loses its "Länge: " lines and
// umlauts, so a conversion that finds nothing can name the likely cause.
// Only the first lines are looked at, so a long guide costs nothing extra.

#include <string_view>

namespace korvan {

class Utf8Clue {
 public:
  void look_at(std::string_view line);
  // True when the lines seen hold multi-byte UTF-8 sequences and no byte
  // from 0x80 up outside them.
  bool looks_like_utf8() const { return sequences_ > 0 && stray_bytes_ == 0; }
  void reset() { *this = Utf8Clue(); }

 private:
  int lines_seen_ = 0;
  int sequences_ = 0;
  int stray_bytes_ = 0;
};

}  // namespace korvan
