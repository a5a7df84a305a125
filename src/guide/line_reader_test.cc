#include "guide/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvan {
namespace {

std::vector<std::string> all_lines(LineReader& reader) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(&line)) lines.emplace_back(line);
  return lines;
}

std::vector<std::string> all_lines(std::string_view text) {
  MemorySource source(text);
  LineReader reader(source);
  return all_lines(reader);
}

// Gives its bytes a few at a time, as a pipe may.
class TricklingSource final : public ByteSource {
 public:
  explicit TricklingSource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(char* out, std::size_t size) override {
    const std::size_t n = std::min({size, bytes_.size(), std::size_t{7}});
    bytes_.copy(out, n);
    bytes_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view bytes_;
};

TEST(LineReader, SplitsLikeABoundedLineRead) {
  std::string text = "a\r\nb  \n\nlast";
  EXPECT_EQ(all_lines(text), (std::vector<std::string>{"a\r\n", "b  \n", "\n", "last"}));
}

TEST(LineReader, LongLinesArriveInPieces) {
  std::string text = std::string(kGuideLinePiece, 'x') + "y\n" + std::string(kGuideLinePiece - 1, 'z') + "\nw";
  auto lines = all_lines(text);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::string(kGuideLinePiece, 'x'));
  EXPECT_EQ(lines[1], "y\n");
  EXPECT_EQ(lines[2], std::string(kGuideLinePiece - 1, 'z') + "\n");
  EXPECT_EQ(lines[3], "w");
}

TEST(LineReader, PiecesOfOneLineShareItsNumber) {
  std::string text = "a\n" + std::string(kGuideLinePiece, 'x') + "y\n" + std::string("b\0c\n", 4) + "\nlast";
  MemorySource source(text);
  LineReader reader(source);
  std::vector<long> numbers;
  std::string_view line;
  while (reader.next(&line)) numbers.push_back(reader.line_number());
  EXPECT_EQ(numbers, (std::vector<long>{1, 2, 2, 3, 4, 5}));
}

TEST(LineReader, ALineEndsAtItsFirstNul) {
  std::string text("ab\0cd\n\0\nef", 11);
  EXPECT_EQ(all_lines(text), (std::vector<std::string>{"ab", "", "ef"}));
}

// NUL bytes anywhere: several in a line, at a line's end and start, in the
// pieces of an over-long line and in lines that cross a refill of the
// buffer; each line is cut at its own first NUL, whatever size the reads.
TEST(LineReader, NulBytesCutOnlyTheirOwnLine) {
  std::string text;
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    std::string line(static_cast<std::size_t>(i * 37 % 211), static_cast<char>('a' + i % 26));
    std::string cut = line;
    if (i % 5 == 0 && !line.empty()) {
      const std::size_t at = static_cast<std::size_t>(i) % line.size();
      line[at] = '\0';
      if (at + 2 < line.size()) line[at + 2] = '\0';
      cut = line.substr(0, at);
    }
    text += line + "\n";
    expected.push_back(cut + (cut.size() == line.size() ? "\n" : ""));
  }
  std::string piece(kGuideLinePiece, 'p');
  piece[kGuideLinePiece - 1] = '\0';
  text += piece + "rest\n" + std::string("\0\n", 2) + "end";
  expected.insert(expected.end(), {piece.substr(0, kGuideLinePiece - 1), "rest\n", "", "end"});

  EXPECT_EQ(all_lines(text), expected);
  TricklingSource trickling(text);
  LineReader from_trickle(trickling);
  EXPECT_EQ(all_lines(from_trickle), expected);

  // The same in a buffer of the caller's of the least size, whatever it
  // held before.
  std::vector<char> buffer(kLineReaderBuffer, '\0');
  MemorySource again(text);
  LineReader in_buffer(again, buffer);
  EXPECT_EQ(all_lines(in_buffer), expected);
}

TEST(LineReader, SmallAndLargeReadsAgreeAcrossBufferRefills) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += std::string(static_cast<size_t>(i % 97), 'a' + i % 26) + "\n";
  text += std::string(100000, 'q');  // a last long line without a line feed
  TricklingSource trickling(text);
  LineReader from_trickle(trickling);
  EXPECT_EQ(all_lines(from_trickle), all_lines(text));
}

TEST(LineReader, TrimsLineEnds) {
  EXPECT_EQ(trim_line_end("abc \r\n \r"), "abc");
  EXPECT_EQ(trim_line_end(" \r\n"), "");
  EXPECT_EQ(trim_line_end("a\tb\t"), "a\tb\t");
}

}  // namespace
}  // namespace korvan
