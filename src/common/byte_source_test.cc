// The shapes input bytes come in: looked ahead and replayed, unpacked,
// read again from the start, and in the Windows text mode.
#include "common/byte_source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/lookahead_source.h"
#include "common/packed_source.h"
#include "common/text_mode_source.h"
#include "tests/packing.h"

namespace korvan {
namespace {

// Reads in pieces of `piece` bytes, as a reader with a small buffer would.
std::string read_all(ByteSource& source, std::size_t piece = 5) {
  std::string bytes(piece, '\0'), all;
  for (std::size_t n; (n = source.read(bytes.data(), piece)) > 0;) all.append(bytes, 0, n);
  return all;
}

// Gives its bytes once, like a pipe.
class OnceSource final : public ByteSource {
 public:
  explicit OnceSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t read(char* out, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - used_);
    bytes_.copy(out, n, used_);
    used_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t used_ = 0;
};

TEST(LookaheadSource, PeekedAndHeldBytesAreGivenOnceMore) {
  const std::string text = "0123456789abcdefghij";
  LookaheadSource once(std::make_unique<OnceSource>(text));
  EXPECT_EQ(once.peek(4), "0123");
  EXPECT_EQ(once.peek(30), text);  // fewer only at the end
  once.hold();
  EXPECT_EQ(read_all(once), text);
  once.replay();
  EXPECT_EQ(read_all(once, 3), text);
  EXPECT_FALSE(once.restartable());
}

TEST(PackedSource, UnpacksAndRestartsThroughItsInput) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "Zeile " + std::to_string(i) + "\n";
  const std::string packed = testing::gzip_packed(text) + testing::gzip_packed("zweites Mitglied\n");
  auto raw = std::make_unique<LookaheadSource>(std::make_unique<MemorySource>(packed));
  ASSERT_EQ(packing_of(raw->peek(kPackingMagicSize)), Packing::gzip);
  PackedSource source(Packing::gzip, std::move(raw));
  EXPECT_EQ(read_all(source, 1000), text + "zweites Mitglied\n");
  EXPECT_FALSE(source.failed());
  ASSERT_TRUE(source.restart());
  EXPECT_EQ(read_all(source, 777), text + "zweites Mitglied\n");
}

TEST(PackedSource, BrokenDataIsAFaultWithTheBytesUnpacked) {
  const std::string text(100000, 'a');
  const std::string packed = testing::gzip_packed(text);
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut short", packed.substr(0, packed.size() - 12)},
      {"damaged", packed.substr(0, 12) + "\xFF\xFF\xFF\xFF" + packed.substr(16)},
      {"no deflate stream behind the magic", std::string("\x1F\x8B", 2) + "kein gzip"},
  };
  for (const auto& c : cases) {
    PackedSource source(Packing::gzip, std::make_unique<MemorySource>(c.bytes));
    const std::string out = read_all(source, 4096);
    const SourceFault fault = source.fault();
    EXPECT_EQ(fault.kind, SourceFault::Kind::broken_packing) << c.what;
    EXPECT_EQ(fault.unpacked_bytes, out.size()) << c.what;
    EXPECT_EQ(out, text.substr(0, out.size())) << c.what;
  }
}

TEST(FileSource, ARegularFileCanBeReadAgain) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "korvan-byte-source-test.txt";
  std::ofstream(path, std::ios::binary) << "erste\r\nzweite\n";
  std::unique_ptr<FileSource> file = FileSource::open(path.string());
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->restartable());
  EXPECT_EQ(file->regular_size(), 14u);
  EXPECT_EQ(read_all(*file), "erste\r\nzweite\n");  // binary: every byte as it is
  ASSERT_TRUE(file->restart());
  EXPECT_EQ(read_all(*file), "erste\r\nzweite\n");
  file.reset();
  std::filesystem::remove(path);
  EXPECT_EQ(FileSource::open(path.string()), nullptr);
  EXPECT_EQ(FileSource::open(std::filesystem::temp_directory_path().string()), nullptr);  // a folder
}

// What the Windows C runtime gives for a file opened in text mode.
TEST(TextModeSource, GivesWhatTheWindowsTextModeGives) {
  struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb\r", "a\rb\r"},            // a CR before anything but LF stays
      {"a\r\r\nb", "a\r\nb"},          // only the CR right before the LF goes
      {"a\nb\x1A" "c\r\n", "a\nb"},    // Ctrl-Z ends the file
      {"a\r\x1A" "b", "a\r"},
      {"\x1A", ""},
  };
  for (const auto& c : cases) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{64}}) {
      TextModeSource source(std::make_unique<MemorySource>(c.bytes));
      EXPECT_EQ(read_all(source, piece), c.text) << c.bytes << " in pieces of " << piece;
    }
  }
  // A CR at the end of one read of the file and the LF at the start of
  // the next are one line end.
  const std::string long_line(16 * 1024 - 1, 'x');
  const std::string bytes = long_line + "\r\nz";
  TextModeSource across(std::make_unique<MemorySource>(bytes));
  EXPECT_EQ(read_all(across, 1000), long_line + "\nz");
}

#ifdef _WIN32
// The rule above is the C runtime's own: a file opened with "r" reads alike.
TEST(TextModeSource, AgreesWithTheCRuntime) {
  const std::string bytes = "a\r\nb\rc\r\r\n" + std::string(5000, 'y') + "\r\nd\x1A" "e\r\n";
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "korvan-text-mode-test.txt";
  std::ofstream(path, std::ios::binary) << bytes;
  std::FILE* file = std::fopen(path.string().c_str(), "r");
  ASSERT_NE(file, nullptr);
  std::string runtime;
  char chunk[100];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) runtime.append(chunk, n);
  std::fclose(file);
  std::filesystem::remove(path);
  TextModeSource source(std::make_unique<MemorySource>(bytes));
  EXPECT_EQ(read_all(source, 100), runtime);
}
#endif

}  // namespace
}  // namespace korvan
