#include "guide/tvgenial_genre.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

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
// ASCII capital letter and has a second and a third byte (never a zero
// byte), and a bit of a 32-bit mask stands for each name.
constexpr bool names_begin_with_capitals() {
  for (std::size_t p = kFirstSearchedGenre; p < kNoGenre; ++p) {
    const std::string_view name = TVGENIAL_GENRES[p];
    if (name.size() < 3 || name[1] == '\0' || name[2] == '\0' || name[0] < 'A' || name[0] > 'Z') return false;
  }
  return kNoGenre <= 32;
}
static_assert(names_begin_with_capitals());

// Bit p is set in an entry when name p has that byte first (second, third).
constexpr std::array<std::uint32_t, 256> names_with_byte_at(std::size_t offset) {
  std::array<std::uint32_t, 256> names{};
  for (std::size_t p = kFirstSearchedGenre; p < kNoGenre; ++p) {
    names[static_cast<unsigned char>(TVGENIAL_GENRES[p][offset])] |= std::uint32_t{1} << p;
  }
  return names;
}
constexpr std::array<std::uint32_t, 256> kNamesWithFirstByte = names_with_byte_at(0);
constexpr std::array<std::uint32_t, 256> kNamesWithSecondByte = names_with_byte_at(1);
constexpr std::array<std::uint32_t, 256> kNamesWithThirdByte = names_with_byte_at(2);

// The first eight bytes of each name (fewer for a shorter one) and which
// of them count, as an eight-byte load of the text gives them.
struct NameHead {
  std::uint64_t bytes = 0;
  std::uint64_t mask = 0;
};
constexpr std::array<NameHead, kNoGenre> name_heads() {
  std::array<NameHead, kNoGenre> heads{};
  for (std::size_t p = 0; p < kNoGenre; ++p) {
    std::array<unsigned char, 8> bytes{}, mask{};
    for (std::size_t i = 0; i < 8 && i < TVGENIAL_GENRES[p].size(); ++i) {
      bytes[i] = static_cast<unsigned char>(TVGENIAL_GENRES[p][i]);
      mask[i] = 0xFF;
    }
    heads[p] = NameHead{std::bit_cast<std::uint64_t>(bytes), std::bit_cast<std::uint64_t>(mask)};
  }
  return heads;
}
constexpr std::array<NameHead, kNoGenre> kNameHeads = name_heads();

// Whether name p stands in the text at `at`.
bool name_at(std::string_view text, std::size_t at, std::size_t p) {
  const std::string_view name = TVGENIAL_GENRES[p];
  if (text.size() - at < 8) return text.substr(at).starts_with(name);
  std::uint64_t head;
  std::memcpy(&head, text.data() + at, 8);
  if ((head & kNameHeads[p].mask) != kNameHeads[p].bytes) return false;
  return name.size() <= 8 || text.substr(at + 8).starts_with(name.substr(8));
}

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

// The first of `candidates` (names whose first three bytes are at `at`)
// that the text holds there in full, or kNoGenre.
std::size_t first_name_at(std::string_view text, std::size_t at, std::uint32_t candidates) {
  for (; candidates != 0; candidates &= candidates - 1) {
    const auto p = static_cast<std::size_t>(std::countr_zero(candidates));
    if (name_at(text, at, p)) return p;
  }
  return kNoGenre;
}

// One pass over the text. Only capital letters can begin a name, so the
// text is looked at a block at a time for them; at a capital, three table
// look-ups tell which names begin with the three bytes there, and only
// those before the best found so far are compared in full. No name comes
// before the first searched one, so finding it ends the search.
std::uint8_t genre_in_one_pass(std::string_view text) {
  std::size_t best = kNoGenre;
  std::uint32_t before_best = (std::uint32_t{1} << best) - 1;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  // The names that may begin at `here`, where `second` and `third` follow.
  auto look_at = [&](std::size_t here, unsigned char second, unsigned char third) {
    const std::uint32_t candidates = before_best & kNamesWithFirstByte[bytes[here]] & kNamesWithSecondByte[second] &
                                     kNamesWithThirdByte[third];
    if (candidates == 0) return false;
    best = std::min(best, first_name_at(text, here, candidates));
    before_best = (std::uint32_t{1} << best) - 1;
    return best == kFirstSearchedGenre;
  };
  std::size_t at = 0;
  // Four whole blocks at a time with the two bytes behind them: no capital
  // is at the end, and the loop over the capitals of 64 bytes ends once.
  for (; at + 4 * kBlock + 2 <= text.size(); at += 4 * kBlock) {
    std::uint64_t capitals = 0;
    for (std::size_t b = 0; b < 4; ++b) {
      capitals |= std::uint64_t{capitals_in_block(text.data() + at + b * kBlock)} << (b * kBlock);
    }
    for (; capitals != 0; capitals &= capitals - 1) {
      const std::size_t here = at + static_cast<std::size_t>(std::countr_zero(capitals));
      if (look_at(here, bytes[here + 1], bytes[here + 2])) return code_of(best);
    }
  }
  for (; at + kBlock + 2 <= text.size(); at += kBlock) {
    for (std::uint32_t capitals = capitals_in_block(text.data() + at); capitals != 0; capitals &= capitals - 1) {
      const std::size_t here = at + static_cast<std::size_t>(std::countr_zero(capitals));
      if (look_at(here, bytes[here + 1], bytes[here + 2])) return code_of(best);
    }
  }
  // The rest, at most a block and two bytes: the last block of the text,
  // without the bytes already looked at, then what lies before it.
  auto look_at_end = [&](std::size_t from, std::uint32_t capitals) {
    for (; capitals != 0; capitals &= capitals - 1) {
      const std::size_t here = from + static_cast<std::size_t>(std::countr_zero(capitals));
      const unsigned char second = here + 1 < text.size() ? bytes[here + 1] : 0;
      const unsigned char third = here + 2 < text.size() ? bytes[here + 2] : 0;
      if (look_at(here, second, third)) return true;
    }
    return false;
  };
  if (text.size() >= kBlock) {
    const std::size_t last = text.size() - kBlock;
    const std::uint32_t capitals = capitals_in_block(text.data() + last);
    if (last < at) {
      if (look_at_end(last, capitals >> (at - last) << (at - last))) return code_of(best);
    } else {
      if (look_at_end(at, capitals_among(text.data() + at, last - at))) return code_of(best);
      if (look_at_end(last, capitals)) return code_of(best);
    }
  } else if (look_at_end(0, capitals_among(text.data(), text.size()))) {
    return code_of(best);
  }
  return code_of(best);
}

}  // namespace

std::uint8_t tvgenial_genre(std::string_view description, GenreSearch search) {
  return search == GenreSearch::one_pass ? genre_in_one_pass(description) : genre_name_by_name(description);
}

}  // namespace korvan
