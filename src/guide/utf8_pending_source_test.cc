// Guide text that can be read only once decides between UTF-8 and
// Windows-1252 while it is read: ASCII goes on at once, the rest waits
// for the decision and is given again, converted or as it is.
#include "guide/utf8_pending_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace korvan {
namespace {

// Gives its bytes once, like a pipe, and counts what was taken.
class OnceSource final : public ByteSource {
 public:
  // The caller's counter is also the read position, so it must start at 0 and outlive the source.
  OnceSource(std::string bytes, std::size_t* taken) : bytes_(std::move(bytes)), taken_(taken) {}
  std::size_t read(char* out, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - *taken_);
    bytes_.copy(out, n, *taken_);
    *taken_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t* taken_;
};

// `piece` must not be 0, since a read of no bytes returns 0 and would look like the end.
std::string read_all(ByteSource& source, std::size_t piece) {
  std::string bytes(piece, '\0'), all;
  for (std::size_t n; (n = source.read(bytes.data(), piece)) > 0;) all.append(bytes, 0, n);
  return all;
}

// The source keeps a pointer to `taken` and its callback keeps `this`, so an object must stay
// where it was built. `source` is declared last and so is destroyed before the counter it points
// to.
struct Pending {
  std::size_t taken = 0;
  int notes = 0;
  std::unique_ptr<Utf8PendingSource> source;
  Pending(const std::string& bytes, const std::string& stem) {
    source = std::make_unique<Utf8PendingSource>(
        std::make_unique<LookaheadSource>(std::make_unique<OnceSource>(bytes, &taken)), stem);
    source->when_utf8([this] { ++notes; });
  }
};

TEST(Utf8PendingSource, TheWholeTextDecidesAndEveryByteArrivesOnce) {
  // 200 KiB is more than the 64 KiB looked at or read at a time, so the decision has to hold
  // across several reads.
  std::string ascii;
  while (ascii.size() < 200 * 1024) ascii += "ZDF\t20:15\tNachtzug\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
    bool utf8;
  };
  // One bad byte at the very end, or a character cut short, makes the whole text pass unchanged,
  // even the valid sequences before it. After a leading byte order mark the answer is already
  // UTF-8, so a lone \xE4 becomes a question mark. The same mark later in the text is an ordinary
  // character without a Windows-1252 byte and also becomes one.
  const Case cases[] = {
      {"ASCII", ascii, ascii, false},
      {"empty", "", "", false},
      {"Windows-1252", ascii + "L\xE4nge\r\n" + ascii, ascii + "L\xE4nge\r\n" + ascii, false},
      {"UTF-8 at first, then a byte that is not", "L\xC3\xA4nge\r\n" + ascii + "\xE4\r\n",
       "L\xC3\xA4nge\r\n" + ascii + "\xE4\r\n", false},
      {"UTF-8 throughout", ascii + "L\xC3\xA4nge\r\n" + ascii + "\xE2\x82\xAC\r\n",
       ascii + "L\xE4nge\r\n" + ascii + "\x80\r\n", true},
      {"UTF-8 cut inside its last character", ascii + "L\xC3\xA4nge \xC3", ascii + "L\xC3\xA4nge \xC3", false},
      {"a byte order mark", "\xEF\xBB\xBF" "L\xC3\xA4nge\r\n" + ascii, "L\xE4nge\r\n" + ascii, true},
      {"a byte order mark and then Windows-1252", "\xEF\xBB\xBF" "L\xE4nge\r\n", "L?nge\r\n", true},
      {"the marks' bytes after the start", "ZDF \xEF\xBB\xBF\r\n", "ZDF ?\r\n", true},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t{1000}, std::size_t{65536}}) {
      Pending pending(c.bytes, "");
      const std::string text = read_all(*pending.source, piece);
      // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not hundreds of
      // kilobytes of text.
      EXPECT_TRUE(text == c.text) << c.what << ": " << text.size() << " bytes instead of " << c.text.size();
      EXPECT_EQ(pending.source->found_utf8(), c.utf8) << c.what;
      EXPECT_EQ(pending.notes, c.utf8 ? 1 : 0) << c.what;
      EXPECT_FALSE(pending.source->failed()) << c.what;
    }
  }
}

TEST(Utf8PendingSource, AsciiGoesOnBeforeTheDecision) {
  std::string ascii;
  while (ascii.size() < 4 * 1024 * 1024) ascii += "ZDF\t20:15\tNachtzug\r\n";
  Pending pending(ascii + "L\xC3\xA4nge\r\n", "");
  char piece[1000];
  ASSERT_EQ(pending.source->read(piece, sizeof piece), sizeof piece);
  // The source may look ahead by a buffer or so, but must not take in the 4 MiB before giving its
  // first piece.
  EXPECT_LT(pending.taken, std::size_t{128 * 1024});
  EXPECT_EQ(pending.notes, 0);
}

TEST(Utf8PendingSource, WhatWaitsBeyondTheMemoryGoesToAFileBesideTheImageThatGoesAfterwards) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("korvan-pending-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // An earlier run with the same seed may have left its folder, and the count of files below needs
  // an empty one.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::string utf8 = "ZDF\t20:15\tNachtzug\r\n";
  std::string windows1252 = utf8;
  // Everything from the first umlaut on is held, so going 1 MiB past the memory limit forces the
  // temporary file.
  while (utf8.size() < kHeldInMemory + 1024 * 1024) {
    utf8 += "L\xC3\xA4nge: 105 Minuten\r\n";
    windows1252 += "L\xE4nge: 105 Minuten\r\n";
  }
  {
    Pending pending(utf8, (folder / "filminfo.bin").string());
    std::size_t files_at_decision = 0;
    // Replaces the callback that counts notes. It runs inside decide(), after the replay is set up
    // but before any held byte is given again, so the file must still be there.
    pending.source->when_utf8([&] {
      files_at_decision = static_cast<std::size_t>(
          std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
    });
    EXPECT_TRUE(read_all(*pending.source, 65536) == windows1252);
    EXPECT_EQ(files_at_decision, 1u);
    // Checked while `pending` is still alive: reading to the end has to remove the file, not the
    // destructor.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
  }
  {
    // A folder that takes no file: the guide fails instead of filling memory.
    Pending pending(utf8, (folder / "missing" / "filminfo.bin").string());
    // The text read is ignored here; what counts is that the failed hold is reported as a fault.
    read_all(*pending.source, 65536);
    EXPECT_EQ(pending.source->fault().kind, SourceFault::Kind::hold_failed);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace korvan
