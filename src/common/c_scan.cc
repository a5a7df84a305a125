/*
 * Reads 16-bit numbers out of text with glibc's sscanf rules, without calling the C library. One
 * number reader handles leading white space, sign, saturation and the cut to 16 bits, and moves
 * the caller's cursor past what it took. The pattern interpreter and the general half of the air
 * time reader are both built on it. The two fixed-shape readers first test for the usual two-digit
 * layout and fall back to general reading for anything else. Results go into the caller's array,
 * which needs room for each conversion in the pattern.
 */
#include "common/c_scan.h"

#include <limits>

namespace korvan {
namespace {

bool is_c_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// input_failure means the text ended before a number began, matching_failure that no digit stood
// where one was needed. Callers must keep them apart: when nothing has been converted yet, the
// first gives -1 and the second 0.
enum class NumberResult { ok, input_failure, matching_failure };

// Reads white space, sign and digits from [*in, end). `is_signed` picks
// strtol (saturating to the int64 range) or strtoul (saturating to the
// uint64 range, '-' negating modulo 2^64).
inline NumberResult read_number(const unsigned char** in, const unsigned char* end, bool is_signed,
                                std::uint16_t* value) {
  const unsigned char* p = *in;
  while (p < end && is_c_space(*p)) ++p;
  if (p == end) {
    *in = p;
    return NumberResult::input_failure;
  }
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }
  const unsigned char* const digits = p;
  std::uint64_t magnitude = 0;
  // The unsigned cast turns bytes below '0' into huge values, so one comparison covers both ends
  // of the range. A long run may wrap the magnitude here; that is defined for unsigned numbers,
  // and the second reading below replaces the result.
  while (p < end && static_cast<unsigned>(*p - '0') <= 9) {
    magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
    ++p;
  }
  *in = p;
  if (p == digits) return NumberResult::matching_failure;

  // Up to 19 digits cannot overflow 64 bits; longer runs are read again
  // with saturation.
  bool overflow = false;
  // Leading zeros count too, so a long run need not overflow: 25 zeros and a 7 still give 7.
  if (p - digits > 19) {
    constexpr std::uint64_t kLastSafe = std::numeric_limits<std::uint64_t>::max() / 10;
    magnitude = 0;
    for (const unsigned char* d = digits; d < p && !overflow; ++d) {
      unsigned digit = static_cast<unsigned>(*d - '0');
      // The largest uint64 is 18446744073709551615, so when the magnitude already equals all but
      // its last digit, a further 5 still fits and a 6 does not.
      if (magnitude > kLastSafe || (magnitude == kLastSafe && digit > 5)) {
        overflow = true;
      } else {
        magnitude = magnitude * 10 + digit;
      }
    }
  }

  std::uint64_t bits;
  if (is_signed) {
    constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
    if (!negative) {
      bits = (overflow || magnitude > kMaxPositive) ? kMaxPositive : magnitude;
    } else if (overflow || magnitude > kMaxPositive + 1) {
      // The low 16 bits of this limit are zero, so a number far below the range is stored as 0,
      // while one far above it is stored as 0xFFFF, which is -1 as int16.
      bits = kMaxPositive + 1;  // LONG_MIN
    } else {
      bits = ~magnitude + 1;
    }
  } else if (overflow) {
    bits = std::numeric_limits<std::uint64_t>::max();
  } else {
    // "-1" becomes all ones and is stored as 65535. An overflowing number took the branch above
    // whatever its sign, and is stored as 65535 too.
    bits = negative ? ~magnitude + 1 : magnitude;
  }
  *value = static_cast<std::uint16_t>(bits & 0xFFFFu);
  return NumberResult::ok;
}

}  // namespace

// Each '%' in the pattern must have two more characters behind it, because the conversion letter
// is read without a bounds check.
int scan_c(std::string_view text, std::string_view pattern, std::uint16_t* values) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = in + text.size();
  auto failure = [](int done) { return done == 0 ? kScanInputFailure : done; };
  int done = 0;
  bool skip_space = false;
  for (size_t p = 0; p < pattern.size(); ++p) {
    const unsigned char fc = static_cast<unsigned char>(pattern[p]);
    if (fc == '%') {
      // Only %hd and %hu are used.
      const bool is_signed = pattern[p + 2] == 'd';
      p += 2;
      skip_space = false;
      switch (read_number(&in, end, is_signed, &values[done])) {
        case NumberResult::ok:
          ++done;
          continue;
        case NumberResult::input_failure:
          return failure(done);
        case NumberResult::matching_failure:
          return done;
      }
    }
    if (is_c_space(fc)) {
      // The skipping waits until a literal byte follows. A conversion skips white space itself,
      // and a blank at the end of the pattern must not turn running out of text into a failure.
      skip_space = true;
      continue;
    }
    if (in == end) return failure(done);
    if (skip_space) {
      while (in < end && is_c_space(*in)) ++in;
      skip_space = false;
      if (in == end) return failure(done);
    }
    if (*in != fc) return done;
    ++in;
  }
  return done;
}

namespace {
bool two_digits(const unsigned char* p, std::uint16_t* value) {
  unsigned tens = static_cast<unsigned>(p[0] - '0'), ones = static_cast<unsigned>(p[1] - '0');
  if (tens > 9 || ones > 9) return false;
  *value = static_cast<std::uint16_t>(tens * 10 + ones);
  return true;
}
}  // namespace

int scan_air_time(std::string_view text, std::uint16_t* values) {
  // Nearly every item reads "dd.mm./hh:mm" with nothing a number could take
  // behind it; those need no general reading.
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  // The size is tested first because the fixed positions are read directly. A digit at position 12
  // would belong to the minutes, as in "20:155", so such text goes to the general reading.
  if (text.size() >= 12 && t[2] == '.' && t[5] == '.' && t[6] == '/' && t[9] == ':' &&
      (text.size() == 12 || static_cast<unsigned>(t[12] - '0') > 9) && two_digits(t, &values[0]) &&
      two_digits(t + 3, &values[1]) && two_digits(t + 7, &values[2]) && two_digits(t + 10, &values[3])) {
    return 4;
  }
  // Each number and the literal bytes that must follow it.
  static constexpr std::string_view kSeparators[4] = {".", "./", ":", ""};
  const unsigned char* in = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = in + text.size();
  for (int k = 0; k < 4; ++k) {
    switch (read_number(&in, end, true, &values[k])) {
      case NumberResult::ok:
        break;
      case NumberResult::input_failure:
        // Only the first number can report the input failure; later ones return how many numbers
        // came before, as scan_c does.
        return k == 0 ? kScanInputFailure : k;
      case NumberResult::matching_failure:
        return k;
    }
    for (char c : kSeparators[k]) {
      if (in == end || *in != static_cast<unsigned char>(c)) return k + 1;
      ++in;
    }
  }
  return 4;
}

int scan_time_span(std::string_view text, std::uint16_t* values) {
  // Nearly every programme line starts "hh:mm - hh:mm" with no digit
  // behind: its digits are read in place.
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  if (text.size() >= 13 && t[2] == ':' && t[5] == ' ' && t[6] == '-' && t[7] == ' ' && t[10] == ':' &&
      (text.size() == 13 || static_cast<unsigned>(t[13] - '0') > 9)) {
    auto digit = [t](int at) { return static_cast<unsigned>(t[at]) - unsigned{'0'}; };
    const unsigned d0 = digit(0), d1 = digit(1), d3 = digit(3), d4 = digit(4);
    const unsigned d8 = digit(8), d9 = digit(9), d11 = digit(11), d12 = digit(12);
    // Nothing is stored until all eight digits have passed, so the fallback starts with the array
    // untouched.
    if (d0 <= 9 && d1 <= 9 && d3 <= 9 && d4 <= 9 && d8 <= 9 && d9 <= 9 && d11 <= 9 && d12 <= 9) {
      values[0] = static_cast<std::uint16_t>(d0 * 10 + d1);
      values[1] = static_cast<std::uint16_t>(d3 * 10 + d4);
      values[2] = static_cast<std::uint16_t>(d8 * 10 + d9);
      values[3] = static_cast<std::uint16_t>(d11 * 10 + d12);
      return 4;
    }
  }
  return scan_c(text, "%hd:%hd - %hd:%hd", values);
}

std::int16_t atoi_16(std::string_view text) {
  std::uint16_t value = 0;
  // Comparing with 1 catches both kinds of failure, 0 for "abc" and -1 for empty text.
  if (scan_c(text, "%hd", &value) != 1) return 0;
  return static_cast<std::int16_t>(value);
}

}  // namespace korvan
