/*
 * Pins the byte layout of both record kinds against hand-written bytes, and checks that matching
 * tells a record's own key from near misses. Buffers compared whole start out as 0xEE, so a
 * terminator or padding byte that the encoder failed to write would show up.
 */
#include "image/records.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvan {
namespace {

TEST(TitleRecord, LengthsArePaddedToEven) {
  struct {
    const char* title;
    const char* subtitle;
    int length;
  } cases[] = {
      {"Nachtzug", "Teil 1", 20},  // 19 -> 20
      {"Nachtzug", "", 12},        // even already
      {"AB", "", 6},
      {"ABC", "", 8},
      {"", "", 4},
  };
  // A record takes three leading bytes, the title and a zero, then the subtitle and its own zero
  // if there is one: 3 + 8 + 1 + 6 + 1 = 19, padded to 20. Without a subtitle its zero is left out
  // too, so "ABC" gives 3 + 3 + 1 = 7, padded to 8.
  for (const auto& c : cases) {
    EXPECT_EQ(title_record_length(TitleKey{0, 0, 0, c.title, c.subtitle}), c.length) << c.title;
  }
}

TEST(TitleRecord, EncodesAndMatchesItsKey) {
  TitleKey key{4, 0x01, 0x45, "Nachtzug", "Teil 1"};
  std::vector<std::uint8_t> record(static_cast<size_t>(title_record_length(key)), 0xEE);
  encode_title_record(key, record.data());
  // The genre 4 shares its byte with 0x80, which is set when a subtitle follows. Of the two zeros
  // at the end, the first closes the subtitle and the second is padding.
  const std::vector<std::uint8_t> expected = {0x84, 0x01, 0x45, 'N', 'a', 'c', 'h', 't', 'z', 'u',
                                              'g',  0,    'T',  'e', 'i', 'l', ' ', '1', 0,   0};
  EXPECT_EQ(record, expected);

  EXPECT_TRUE(title_record_matches(record.data(), key));
  // Each key differs from the encoded one in a single field, including a title that is only a
  // prefix and a subtitle that is absent.
  TitleKey others[] = {
      {5, 0x01, 0x45, "Nachtzug", "Teil 1"}, {4, 0x02, 0x45, "Nachtzug", "Teil 1"},
      {4, 0x01, 0x46, "Nachtzug", "Teil 1"}, {4, 0x01, 0x45, "Nachtzu", "Teil 1"},
      {4, 0x01, 0x45, "Nachtzug", "Teil 2"}, {4, 0x01, 0x45, "Nachtzug", ""},
  };
  for (const auto& other : others) EXPECT_FALSE(title_record_matches(record.data(), other));

  TitleKey plain{4, 0x01, 0x45, "Nachtzug", ""};
  std::vector<std::uint8_t> plain_record(static_cast<size_t>(title_record_length(plain)));
  encode_title_record(plain, plain_record.data());
  EXPECT_EQ(plain_record[0], 0x04);
  EXPECT_TRUE(title_record_matches(plain_record.data(), plain));
  EXPECT_FALSE(title_record_matches(plain_record.data(), key));
}

TEST(DescriptionRecord, Layout) {
  // The six bytes beyond the text are counted before rounding: 9 + 6 = 15 becomes 16, while 10 + 6
  // is even already.
  EXPECT_EQ(description_record_length(1), 8);
  EXPECT_EQ(description_record_length(2), 8);
  EXPECT_EQ(description_record_length(9), 16);
  EXPECT_EQ(description_record_length(10), 16);
  EXPECT_EQ(description_record_length(2040), 2046);

  std::vector<std::uint8_t> record(16, 0xEE);
  encode_description_record("Ein Krimi", 0x22, record.data());
  // The record opens with its padded length, 16, high byte first; the offset ends in byte 4 and
  // the text starts at byte 5.
  const std::vector<std::uint8_t> expected = {0x00, 0x10, 0x00, 0x00, 0x22, 'E', 'i', 'n',
                                              ' ',  'K',  'r',  'i',  'm',  'i', 0,   0};
  EXPECT_EQ(record, expected);
}

}  // namespace
}  // namespace korvan
