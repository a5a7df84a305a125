#pragma once
// Number reading with the exact behaviour of glibc's sscanf for the few
// patterns this program uses: "%hd" and "%hu" conversions, literal bytes and
// white space. Guide files are outside input, so the reading must be the
// same on every platform and for every byte sequence.
//
// - White space in the pattern matches any run of white space, also none.
// - A conversion skips white space, takes an optional sign and at least one
//   decimal digit; the value saturates like strtol/strtoul and keeps its low
//   16 bits.
// - A literal byte must match the next input byte exactly; no white space is
//   skipped in front of it unless the pattern has a blank there.
// - Reading stops at the first mismatch; what was converted so far is kept.

#include <cstdint>
#include <string_view>

namespace korvan {

// The value of C's EOF: no conversion happened because the input ran out.
inline constexpr int kScanInputFailure = -1;

// Scans `text` with `pattern` and stores the 16-bit result of every
// successful conversion in `values`, in order (as int16 for %hd, as uint16
// reinterpreted for %hu). Returns the number of conversions stored, or
// kScanInputFailure when the input ended before the first conversion.
// `cut`, when given, is set to true if a stored number lost bits: one that
// strtoul/strtol read outside the conversion's range (0..65535 for %hu,
// -32768..32767 for %hd), so that the stored value is not what was written.
int scan_c(std::string_view text, std::string_view pattern, std::uint16_t* values, bool* cut = nullptr);

// The same as scan_c(text, "%hd.%hd./%hd:%hd", values), the pattern of an
// air time, without interpreting a pattern: it runs once per air time.
int scan_air_time(std::string_view text, std::uint16_t* values);

// The same as scan_c(text, "%hd:%hd - %hd:%hd", values), the start and end
// of a TVgenial programme line.
int scan_time_span(std::string_view text, std::uint16_t* values);

// C's atoi as glibc computes it (strtol, then the low bits), cut to 16 bits.
std::int16_t atoi_16(std::string_view text);

}  // namespace korvan
