// Bytes held for a decision: in memory up to the limit, then in a
// temporary file of the run's own that goes once they are given back.
#include "common/held_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace korvan {
namespace {

// Reads until 0 comes back, in pieces of at most `piece` bytes. A read may return less, as where
// memory ends and the file begins, so the bytes are added by the count returned.
std::string give_back(HeldBytes& held, std::size_t piece) {
  std::string bytes(piece, '\0'), all;
  for (std::size_t n; (n = held.read(bytes.data(), piece)) > 0;) all.append(bytes, 0, n);
  return all;
}

// Gives each test an empty folder of its own, so that any file left in it must come from the
// HeldBytes under test.
class HeldBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("korvan-held-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string stem() const { return (folder_ / "filminfo.bin").string(); }
  bool folder_empty() const { return std::filesystem::is_empty(folder_); }

  std::filesystem::path folder_;
};

TEST_F(HeldBytesTest, BeyondTheMemoryLimitTheBytesWaitInAFileThatGoesAfterwards) {
  struct Case {
    const char* what;
    std::size_t limit;
    bool file;
  };
  // The text is 1890 bytes long: it fits the first limit, outgrows the second after one piece of 7
  // bytes, and with limit 0 goes to the file from the first piece on.
  const Case cases[] = {{"within the limit", 100000, false}, {"beyond the limit", 10, true}, {"no memory", 0, true}};
  std::string text;
  for (int i = 0; i < 200; ++i) text += "Zeile " + std::to_string(i) + "\n";
  for (const Case& c : cases) {
    {
      HeldBytes held(stem(), c.limit);
      for (std::size_t at = 0; at < text.size(); at += 7) ASSERT_TRUE(held.append(text.substr(at, 7))) << c.what;
      EXPECT_EQ(held.size(), text.size()) << c.what;
      EXPECT_EQ(!held.file_path().empty(), c.file) << c.what;
      if (c.file) {
        EXPECT_EQ(std::filesystem::path(held.file_path()).parent_path(), folder_) << c.what;
        EXPECT_TRUE(std::filesystem::path(held.file_path()).filename().string().starts_with("filminfo.bin."))
            << c.what;
      }
      held.replay();
      // Pieces of 13 do not line up with the 7 bytes appended at a time, so the order must hold
      // across both the pieces and the change from memory to file.
      EXPECT_EQ(give_back(held, 13), text) << c.what;
      EXPECT_FALSE(held.failed()) << c.what;
      // Checked while `held` is still alive: the read that returned 0 removed the file, not the
      // destructor.
      EXPECT_TRUE(folder_empty()) << c.what << ": the file goes once everything was given back";
    }
    {
      // Given back in part: the holder's end removes the file.
      HeldBytes held(stem(), 10);
      ASSERT_TRUE(held.append(text));
      held.replay();
      char some[5];
      // Five bytes leave most of the text unread, so the file is still there when the block ends
      // and the destructor has to remove it.
      EXPECT_EQ(held.read(some, sizeof some), sizeof some);
    }
    EXPECT_TRUE(folder_empty()) << c.what;
  }
}

TEST_F(HeldBytesTest, WithoutAStemEverythingStaysInMemory) {
  HeldBytes held("", 4);
  // Ten bytes against a limit of 4: without a stem the limit does not count.
  ASSERT_TRUE(held.append("0123456789"));
  EXPECT_TRUE(held.file_path().empty());
  held.replay();
  EXPECT_EQ(give_back(held, 3), "0123456789");
}

TEST_F(HeldBytesTest, AFileThatCannotBeMadeIsAFailure) {
  // The folder "missing" is never made, so creating the file fails. The first 4 bytes just fill
  // the memory and succeed; the next piece needs the file, and after its failure even a single
  // byte is refused.
  HeldBytes held((folder_ / "missing" / "filminfo.bin").string(), 4);
  EXPECT_TRUE(held.append("0123"));
  EXPECT_FALSE(held.append("45"));
  EXPECT_TRUE(held.failed());
  EXPECT_FALSE(held.append("6"));
}

}  // namespace
}  // namespace korvan
