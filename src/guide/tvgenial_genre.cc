#include "guide/tvgenial_genre.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvan {
namespace {

// Searched from "Action" on; the first entries only keep the codes in step
// with the Movieguide names. A name's code is its position less one.
constexpr std::string_view TVGENIAL_GENRES[] = {
    " - ",     "Unbekannt", "Action", "Zeichentrick", "Dokumentar", "Drama",
    "Erotik",  "Familie",   "Fantasy", "Horror",      "Comedy",     "Literatur",
    "Musikshow", "Science-Fiction", "Tanzfilm", "Thriller", "Western",
};
constexpr std::size_t kFirstSearchedGenre = 2;
constexpr std::size_t kNoGenre = std::size(TVGENIAL_GENRES);

std::uint8_t code_of(std::size_t position) {
  return position == kNoGenre ? 0 : static_cast<std::uint8_t>(position - 1);
}

// The one-pass search relies on this: an occurrence of a name begins at an
// ASCII capital letter and has a second byte (never a zero byte), and a bit
// of a 32-bit mask stands for each name.
constexpr bool names_begin_with_capitals() {
  for (std::size_t p = kFirstSearchedGenre; p < kNoGenre; ++p) {
    const std::string_view name = TVGENIAL_GENRES[p];
    if (name.size() < 2 || name[1] == '\0' || name[0] < 'A' || name[0] > 'Z') return false;
  }
  return kNoGenre <= 32;
}
static_assert(names_begin_with_capitals());

// Bit p is set in an entry when name p has that byte first (second).
constexpr std::array<std::uint32_t, 256> names_with_byte_at(std::size_t offset) {
  std::array<std::uint32_t, 256> names{};
  for (std::size_t p = kFirstSearchedGenre; p < kNoGenre; ++p) {
    names[static_cast<unsigned char>(TVGENIAL_GENRES[p][offset])] |= std::uint32_t{1} << p;
  }
  return names;
}
constexpr std::array<std::uint32_t, 256> kNamesWithFirstByte = names_with_byte_at(0);
constexpr std::array<std::uint32_t, 256> kNamesWithSecondByte = names_with_byte_at(1);

constexpr std::size_t kBlock = 16;

// Bit i is set where bytes[i] is an ASCII capital letter, for `count`
// bytes (at most 32).
std::uint32_t capitals_among(const char* bytes, std::size_t count) {
  std::uint32_t capitals = 0;
  for (std::size_t i = 0; i < count; ++i) {
    capitals |= static_cast<std::uint32_t>(bytes[i] >= 'A' && bytes[i] <= 'Z') << i;
  }
  return capitals;
}

// The same for a block of kBlock bytes, sixteen compares at once where the
// processor has SSE2 (bytes from 0x80 on compare as negative numbers).
std::uint32_t capitals_in_block(const char* bytes) {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i capital =
      _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(block, _mm_set1_epi8('Z' + 1)));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(capital));
#else
  return capitals_among(bytes, kBlock);
#endif
}

std::uint8_t genre_name_by_name(std::string_view text) {
  for (std::size_t p = kFirstSearchedGenre; p < kNoGenre; ++p) {
    if (text.find(TVGENIAL_GENRES[p]) != std::string_view::npos) return code_of(p);
  }
  return 0;
}

// The first of `candidates` (names whose first two bytes are at `at`) that
// the text holds there in full, or kNoGenre.
std::size_t first_name_at(std::string_view text, std::size_t at, std::uint32_t candidates) {
  for (; candidates != 0; candidates &= candidates - 1) {
    const auto p = static_cast<std::size_t>(std::countr_zero(candidates));
    if (text.substr(at).starts_with(TVGENIAL_GENRES[p])) return p;
  }
  return kNoGenre;
}

// One pass over the text. Only capital letters can begin a name, so the
// text is looked at a block at a time for them; at a capital, two table
// look-ups tell which names begin with the two bytes there, and only those
// before the best found so far are compared in full. No name comes before
// the first searched one, so finding it ends the search.
std::uint8_t genre_in_one_pass(std::string_view text) {
  std::size_t best = kNoGenre;
  std::uint32_t before_best = (std::uint32_t{1} << best) - 1;
  for (std::size_t at = 0; at < text.size(); at += kBlock) {
    const std::size_t count = std::min(kBlock, text.size() - at);
    std::uint32_t capitals =
        count == kBlock ? capitals_in_block(text.data() + at) : capitals_among(text.data() + at, count);
    for (; capitals != 0; capitals &= capitals - 1) {
      const std::size_t here = at + static_cast<std::size_t>(std::countr_zero(capitals));
      const auto next = static_cast<unsigned char>(here + 1 < text.size() ? text[here + 1] : 0);
      const std::uint32_t candidates = before_best & kNamesWithFirstByte[static_cast<unsigned char>(text[here])] &
                                       kNamesWithSecondByte[next];
      if (candidates == 0) continue;
      best = std::min(best, first_name_at(text, here, candidates));
      if (best == kFirstSearchedGenre) return code_of(best);
      before_best = (std::uint32_t{1} << best) - 1;
    }
  }
  return code_of(best);
}

}  // namespace

std::uint8_t tvgenial_genre(std::string_view description, GenreSearch search) {
  return search == GenreSearch::one_pass ? genre_in_one_pass(description) : genre_name_by_name(description);
}

}  // namespace korvan
