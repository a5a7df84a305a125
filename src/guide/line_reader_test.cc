#include "guide/line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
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

TEST(LineReader, SplitsLikeABoundedLineRead) {
  std::string text = "a\r\nb  \n\nlast";
  LineReader reader(text);
  EXPECT_EQ(all_lines(reader), (std::vector<std::string>{"a\r\n", "b  \n", "\n", "last"}));
}

TEST(LineReader, LongLinesArriveInPieces) {
  std::string text = std::string(kGuideLinePiece, 'x') + "y\n" + std::string(kGuideLinePiece - 1, 'z') + "\nw";
  LineReader reader(text);
  auto lines = all_lines(reader);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::string(kGuideLinePiece, 'x'));
  EXPECT_EQ(lines[1], "y\n");
  EXPECT_EQ(lines[2], std::string(kGuideLinePiece - 1, 'z') + "\n");
  EXPECT_EQ(lines[3], "w");
}

TEST(LineReader, PiecesOfOneLineShareItsNumber) {
  std::string text = "a\n" + std::string(kGuideLinePiece, 'x') + "y\n" + std::string("b\0c\n", 4) + "\nlast";
  LineReader reader(text);
  std::vector<long> numbers;
  std::string_view line;
  while (reader.next(&line)) numbers.push_back(reader.line_number());
  EXPECT_EQ(numbers, (std::vector<long>{1, 2, 2, 3, 4, 5}));
}

TEST(LineReader, ALineEndsAtItsFirstNul) {
  std::string text("ab\0cd\n\0\nef", 11);
  LineReader reader(text);
  EXPECT_EQ(all_lines(reader), (std::vector<std::string>{"ab", "", "ef"}));
}

TEST(LineReader, FileAndMemoryAgreeAcrossBufferRefills) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += std::string(static_cast<size_t>(i % 97), 'a' + i % 26) + "\n";
  text += std::string(100000, 'q');  // a last long line without a line feed
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  LineReader from_file(file);
  LineReader from_memory(text);
  EXPECT_EQ(all_lines(from_file), all_lines(from_memory));
  std::fclose(file);
}

TEST(LineReader, TrimsLineEnds) {
  EXPECT_EQ(trim_line_end("abc \r\n \r"), "abc");
  EXPECT_EQ(trim_line_end(" \r\n"), "");
  EXPECT_EQ(trim_line_end("a\tb\t"), "a\tb\t");
}

}  // namespace
}  // namespace korvan
