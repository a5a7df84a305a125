/*
 * Checks the number readers in two steps. The pattern interpreter is compared with the C library's
 * own sscanf, on a table of edge cases and on random text, and the direct readers are then
 * compared with the interpreter. The second step and the fixed atoi values need no glibc and run
 * on every platform. The random generators have fixed seeds, so a failing text comes up again on
 * the next run.
 */
#include "common/c_scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace korvan {
namespace {

// glibc's sscanf is the reference; other C libraries keep other bits of an
// overflowing number, so the comparison runs only against glibc.
#if defined(__GLIBC__)
constexpr bool kGlibcReference = true;
#else
constexpr bool kGlibcReference = false;
#endif

// All four targets are passed even for shorter patterns, since sscanf ignores surplus arguments.
// Values are compared as uint16, so signed and unsigned conversions are both judged by their
// stored bits. The count must agree as well, including -1 for input that ran out.
void expect_same_as_sscanf(const std::string& text, const char* pattern) {
  short ref[4] = {0, 0, 0, 0};
  int ref_count = std::sscanf(text.c_str(), pattern, &ref[0], &ref[1], &ref[2], &ref[3]);
  std::uint16_t got[4] = {0, 0, 0, 0};
  int got_count = scan_c(text, pattern, got);
  ASSERT_EQ(got_count, ref_count) << '"' << text << "\" with " << pattern;
  for (int i = 0; i < ref_count; ++i) {
    EXPECT_EQ(static_cast<std::uint16_t>(ref[i]), got[i]) << '"' << text << "\" value " << i;
  }
}

// The table covers blanks before and after separators, signs, text cut off at different points,
// and numbers around the 16-bit and 64-bit limits. In "13 .10./20:15" the blank before the dot
// stops the scan after one number, while "20:15-22:00" gives all four because a blank in the
// pattern also matches nothing.
TEST(CScan, MatchesSscanfOnTable) {
  if (!kGlibcReference) GTEST_SKIP() << "the reference is glibc's sscanf";
  const char* air = "%hd.%hd./%hd:%hd";
  const char* times = "%hd:%hd - %hd:%hd";
  const char* triple = "%hu,%hu,%hu";
  struct Case {
    const char* text;
    const char* pattern;
  } cases[] = {
      {"13.10./20:15", air},
      {" 13. 10./ 20: 15", air},
      {"13 .10./20:15", air},
      {"+13.-10./20:15 - x", air},
      {"13.10./20:", air},
      {"13.10./20", air},
      {"13.10", air},
      {"", air},
      {"   ", air},
      {"-", air},
      {"x13.10./20:15", air},
      {"99999.70000./40000:-40000", air},
      {"99999999999999999999.1./1:1", air},
      {"-99999999999999999999.1./1:1", air},
      {"9223372036854775807.9223372036854775808./-9223372036854775808:-9223372036854775809", air},
      {"20:15 - 22:00\tARD", times},
      {"20:15-22:00", times},
      {"20:15\t-\t22:00", times},
      {"20:15 -", times},
      {"20:15 ", times},
      {"20 : 15", times},
      {"28106,1101,1", triple},
      {"-1,65536,99999999999999999999999", triple},
      {" 5, +6 ,7", triple},
      {",1,2", triple},
      {"1:45", "%hd:%hd"},
      {"1 :45", "%hd:%hd"},
      {"\v\f1:\r\n45", "%hd:%hd"},
      {"13.10", "%hd.%hd."},
  };
  for (const auto& c : cases) expect_same_as_sscanf(c.text, c.pattern);
}

TEST(CScan, MatchesSscanfOnRandomText) {
  if (!kGlibcReference) GTEST_SKIP() << "the reference is glibc's sscanf";
  std::mt19937 rng(7);
  const std::string alphabet = "0123456789 .:/-+\t\nx";
  const char* patterns[] = {"%hd.%hd./%hd:%hd", "%hd:%hd - %hd:%hd", "%hu,%hu,%hu", "%hd.%hd."};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    // Lengths run from 0 to 23, so empty text is tried too.
    int length = static_cast<int>(rng() % 24);
    for (int k = 0; k < length; ++k) text += alphabet[rng() % alphabet.size()];
    expect_same_as_sscanf(text, patterns[i % 4]);
  }
}

// The direct readers of the two hot patterns must equal the general one,
// for the usual shape, shapes with a byte out of place, and other text.
TEST(CScan, DirectReadersEqualThePattern) {
  struct {
    const char* pattern;
    int (*reader)(std::string_view, std::uint16_t*);
    std::string usual;
    std::string alphabet;
  } readers[] = {
      {"%hd.%hd./%hd:%hd", scan_air_time, "13.10./20:15", "0123456789 .:/-+\tx"},
      {"%hd:%hd - %hd:%hd", scan_time_span, "20:15 - 22:00", "0123456789 :-+\tx"},
  };
  std::mt19937 rng(11);
  for (const auto& r : readers) {
    for (int i = 0; i < 20000; ++i) {
      std::string text;
      for (int k = 0, n = static_cast<int>(rng() % 12); k < n; ++k) text += r.alphabet[rng() % r.alphabet.size()];
      // Odd rounds use only the random tail of at most 11 characters, too short for either fast
      // path. Even rounds put the usual text in front, each character redrawn with a chance of one
      // in eight, so that the fast path, near misses and a digit right behind the last number all
      // turn up.
      if (i % 2 == 0) {
        std::string item = r.usual;
        for (char& c : item) {
          if (rng() % 8 == 0) c = r.alphabet[rng() % r.alphabet.size()];
        }
        text = item + text;
      }
      std::uint16_t a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
      int count = scan_c(text, r.pattern, a);
      ASSERT_EQ(r.reader(text, b), count) << text;
      for (int k = 0; k < count; ++k) EXPECT_EQ(a[k], b[k]) << text;
    }
  }
}

TEST(CScan, Atoi16) {
  EXPECT_EQ(atoi_16("2"), 2);
  EXPECT_EQ(atoi_16("12abc"), 12);
  EXPECT_EQ(atoi_16(""), 0);
  EXPECT_EQ(atoi_16("-3"), -3);
  // 65538 is 65536 + 2, and only the low 16 bits are kept.
  EXPECT_EQ(atoi_16("65538"), 2);
  EXPECT_EQ(atoi_16("pact.txt"), 0);
}

}  // namespace
}  // namespace korvan
