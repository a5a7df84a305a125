#pragma once
// Genre codes and sound and picture flags of XMLTV programmes, from their
// category texts and their audio/stereo and video/aspect values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvan {

// The highest genre code.
inline constexpr int kHighestGenre = 15;

// The genre code of one category text (Windows-1252): the first row of
// the built-in words, in a fixed order, one of whose words occurs in the
// text, with the letters A-Z and the umlauts compared without regard to
// case; 0 when none.
std::uint8_t genre_of_category(std::string_view text);

// The words that give categories their genre: the user's own (from
// "genre.txt"), tried in their order before the built-in ones, which
// follow as genre_of_category tries them. Matched the same way.
class ListingGenreWords {
 public:
  // The built-in words alone.
  static const ListingGenreWords& built_in();

  // Adds a word (Windows-1252, not empty) behind the user's words before.
  void add(std::string_view word, std::uint8_t genre);
  bool has_own_words() const { return !words_.empty(); }

  // The genre of a category text; none when no word occurs in it.
  std::optional<std::uint8_t> match(std::string_view text) const;

 private:
  struct Word {
    std::string folded;
    std::uint8_t genre;
  };
  std::vector<Word> words_;
};

// AvFlags of a programme from its stereo value and its aspect ("16:9",
// "2.35:1"); either may be absent.
std::uint8_t av_flags_of(const std::optional<std::string>& stereo, const std::optional<std::string>& aspect);

}  // namespace korvan
