#include "common/c_scan.h"

#include <limits>

namespace korvan {
namespace {

bool is_c_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

struct Reader {
  std::string_view text;
  size_t pos = 0;
  bool at_end() const { return pos >= text.size(); }
  unsigned char peek() const { return static_cast<unsigned char>(text[pos]); }
  void skip_space() {
    while (!at_end() && is_c_space(peek())) ++pos;
  }
};

enum class NumberResult { ok, input_failure, matching_failure };

// Reads sign and digits. `is_signed` picks strtol (saturating to the int64
// range) or strtoul (saturating to the uint64 range, '-' negates modulo 2^64).
NumberResult read_number(Reader& in, bool is_signed, std::uint16_t* value) {
  in.skip_space();
  if (in.at_end()) return NumberResult::input_failure;
  bool negative = false;
  if (in.peek() == '-' || in.peek() == '+') {
    negative = in.peek() == '-';
    ++in.pos;
  }
  std::uint64_t magnitude = 0;
  bool overflow = false;
  size_t digits = 0;
  while (!in.at_end() && is_digit(in.peek())) {
    unsigned d = in.peek() - '0';
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
      overflow = true;
    } else {
      magnitude = magnitude * 10 + d;
    }
    ++in.pos;
    ++digits;
  }
  if (digits == 0) return NumberResult::matching_failure;

  std::uint64_t bits;
  if (is_signed) {
    constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
    if (!negative) {
      bits = (overflow || magnitude > kMaxPositive) ? kMaxPositive : magnitude;
    } else if (overflow || magnitude > kMaxPositive + 1) {
      bits = kMaxPositive + 1;  // LONG_MIN
    } else {
      bits = ~magnitude + 1;
    }
  } else {
    if (overflow) {
      bits = std::numeric_limits<std::uint64_t>::max();
    } else {
      bits = negative ? ~magnitude + 1 : magnitude;
    }
  }
  *value = static_cast<std::uint16_t>(bits & 0xFFFFu);
  return NumberResult::ok;
}

}  // namespace

int scan_c(std::string_view text, std::string_view pattern, std::uint16_t* values) {
  Reader in{text};
  int done = 0;
  bool skip_space = false;
  for (size_t p = 0; p < pattern.size(); ++p) {
    unsigned char fc = static_cast<unsigned char>(pattern[p]);
    if (fc == '%') {
      // Only %hd and %hu are used.
      bool is_signed = pattern.substr(p, 3) == "%hd";
      p += 2;
      skip_space = false;
      switch (read_number(in, is_signed, &values[done])) {
        case NumberResult::ok:
          ++done;
          break;
        case NumberResult::input_failure:
          return done == 0 ? kScanInputFailure : done;
        case NumberResult::matching_failure:
          return done;
      }
      continue;
    }
    if (is_c_space(fc)) {
      skip_space = true;
      continue;
    }
    if (in.at_end()) return done == 0 ? kScanInputFailure : done;
    if (skip_space) {
      in.skip_space();
      skip_space = false;
      if (in.at_end()) return done == 0 ? kScanInputFailure : done;
    }
    if (in.peek() != fc) return done;
    ++in.pos;
  }
  return done;
}

std::int16_t atoi_16(std::string_view text) {
  std::uint16_t value = 0;
  if (scan_c(text, "%hd", &value) != 1) return 0;
  return static_cast<std::int16_t>(value);
}

}  // namespace korvan
