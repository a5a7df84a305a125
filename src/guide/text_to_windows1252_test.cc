#include "guide/text_to_windows1252.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace korvan {
namespace {

TEST(TextToWindows1252, CharacterRule) {
  struct {
    const char* utf8;
    const char* windows1252;
  } cases[] = {
      {"M\xC3\xBCller \xC3\x84rger \xC3\x9F", "M\xFCller \xC4rger \xDF"},                       // umlauts
      {"\xE2\x80\x9E" "a\xE2\x80\x9C \xE2\x80\x98" "b\xE2\x80\x99", "\x84" "a\x93 \x91" "b\x92"},  // quotes
      {"1\xE2\x80\x93" "2\xE2\x80\x94" "3", "1\x96" "2\x97" "3"},                              // dashes
      {"5 \xE2\x82\xAC", "5 \x80"},                                                            // euro
      {"\xC4\x8D \xC5\x91 \xC7\x96", "c o u"},          // first letter of the full decomposition
      {"\xE2\x84\xAB", "A"},                          // Angstrom sign: A and ring above, not A with ring
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "?\xF3" "dz"},  // L with stroke: no decomposition; z acute: z
      {"\xF0\x9F\x98\x80!", "?!"},                     // emoji
      {"\xC2\x81", "?"},                               // a C1 control is no character of the code page
      {"a\xFF" "b\xC3", "a?b?"},                       // bytes that begin no character
      {"\xE0\x80\xAF", "???"},                         // an overlong form
  };
  for (const auto& c : cases) EXPECT_EQ(transliterate_to_windows1252(c.utf8), c.windows1252) << c.utf8;
}

TEST(TextToWindows1252, CharactersSplitBetweenPieces) {
  Windows1252Transliterator converter;
  std::string out;
  converter.convert("K\xC3", out);
  converter.convert("\xA4se \xE2\x82", out);
  converter.convert("\xAC", out);
  converter.finish(out);
  EXPECT_EQ(out, "K\xE4se \x80");
}

TEST(TextToWindows1252, ListingText) {
  const std::string a62(62, 'a');
  const std::string a63(63, 'a');
  struct {
    std::string utf8;
    std::size_t max;
    std::string expected;
  } cases[] = {
      {"  Der \t Pate\r\n Teil 2  ", 63, "Der Pate Teil 2"},
      {"\n\n", 63, ""},
      {a62 + "\xC3\xA4", 63, a62 + "\xE4"},   // a two-byte character fits as one byte
      {a63 + "\xC3\xA4", 63, a63},            // and is cut as one
      {a62 + " b", 63, a62},                  // no blank at the cut
      {"\xC4\x8C" "ech", 2, "Ce"},            // the rule goes before the cut
  };
  for (const auto& c : cases) EXPECT_EQ(listing_text(c.utf8, c.max), c.expected) << c.utf8;
}

// Plain ASCII text, blanks collapsed and cut the obvious way, one byte at
// a time: what the builder must make of it however the bytes fall into
// the words it copies at once and however the text comes in pieces.
std::string collapsed_and_cut(const std::string& text, std::size_t max) {
  std::string out;
  bool blank = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      blank = !out.empty();
      continue;
    }
    if (blank && out.size() < max) out += ' ';
    blank = false;
    if (out.size() < max) out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST(TextToWindows1252, AsciiRunsCollapseAndCutWherePiecesAndWordsFall) {
  std::mt19937 random(7);
  const std::string alphabet = "abcdefgh    \t\n\x01~";
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 40, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    const std::size_t max = 1 + random() % 45;
    const std::size_t split = text.empty() ? 0 : random() % text.size();
    std::string out;
    ListingTextBuilder builder;
    builder.start(&out, max);
    builder.append(std::string_view(text).substr(0, split));
    builder.append(std::string_view(text).substr(split));
    builder.finish();
    ASSERT_EQ(out, collapsed_and_cut(text, max)) << '"' << text << "\" max " << max << " split " << split;
  }
}

TEST(TextToWindows1252, RecognisesUtf8GuideText) {
  struct {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"Titel: Nachtzug\n", false},                 // ASCII stays as it is
      {"L\xE4nge: 1:45\n", false},                  // Windows-1252
      {"L\xC3\xA4nge: 1:45\n", true},
      {"\xEF\xBB\xBFTitel: Nachtzug\n", true},      // byte order mark
      {"L\xC3\xA4nge \xC3", false},                 // ends inside a character
      {"\xC3\xA4 und dann \xE4", false},
  };
  for (const auto& c : cases) {
    Utf8Detector detector;
    for (char byte : c.bytes) detector.feed(std::string_view(&byte, 1));
    EXPECT_EQ(detector.is_utf8(), c.utf8) << c.bytes;
  }
}

}  // namespace
}  // namespace korvan
