/*
 * Checks the names of temporary files and the removal of those that ended runs left behind, both
 * directly and as the first step of replace_file. The fixture gives each test a folder of its own,
 * and the tests compare its whole listing afterwards, so a file removed wrongly shows as well as
 * one that wrongly stays. The direct test supplies its own answer to which processes run; the
 * replacement test relies on the system's.
 */
#include "image/file_replace.h"

#include "common/new_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace korvan {
namespace {

TEST(FileReplace, TemporaryNamesAndTheirOwners) {
  EXPECT_EQ(temporary_name("dir/filminfo.bin", 4711, 3), "dir/filminfo.bin.4711-3.tmp");
  // 4294967295 is the largest process number accepted; 4294967296 also has ten digits, so its
  // value and not its length rejects it. The middle is cut at its first dash, so ".4711-0-1.tmp"
  // leaves "0-1" as the attempt, which is not a number.
  struct {
    const char* suffix;
    std::optional<unsigned long> owner;
  } cases[] = {
      {".4711-0.tmp", 4711},
      {".4711-99.tmp", 4711},
      {".4294967295-0.tmp", 4294967295ul},
      // Not a name a run gives its temporary file.
      {".0-0.tmp", std::nullopt},
      {".4294967296-0.tmp", std::nullopt},
      {".04711-0.tmp", std::nullopt},
      {".4711-00.tmp", std::nullopt},
      {".4711-0.tmp.tmp", std::nullopt},
      {".4711.tmp", std::nullopt},
      {".4711-.tmp", std::nullopt},
      {".-0.tmp", std::nullopt},
      {".47a1-0.tmp", std::nullopt},
      {".+4711-0.tmp", std::nullopt},
      {".4711-0.tmp.bak", std::nullopt},
      {".4711-0.TMP", std::nullopt},
      {"4711-0.tmp", std::nullopt},
      {".4711-0-1.tmp", std::nullopt},
      {"", std::nullopt},
      {".tmp", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(temporary_owner(c.suffix), c.owner) << c.suffix;
}

class LeftoverTemporaries : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("korvan-leftovers-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_ / "sub");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The stream is a temporary, so the file is closed when the statement ends.
  void write(const std::string& name) const { std::ofstream(dir_ / name) << "bytes"; }
  // Names are relative to the folder, with forward slashes on every platform. Folders are listed
  // too, which is why "sub" appears in the expected sets.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
      names.insert(std::filesystem::relative(entry.path(), dir_).generic_string());
    }
    return names;
  }
  std::string image() const { return (dir_ / "filminfo.bin").string(); }

  std::filesystem::path dir_;
};

// Processes 111 and 333 have ended, 222 still runs: only the temporary
// files of 111 and 333 for this image in this folder go.
TEST_F(LeftoverTemporaries, OnlyThoseOfEndedRunsGo) {
  for (const char* name : {"filminfo.bin", "filminfo.bin.111-0.tmp", "filminfo.bin.111-1.tmp",
                           "filminfo.bin.333-12.tmp", "filminfo.bin.222-0.tmp", "filminfo.bin.111-0.tmp.bak",
                           "filminfo.bin.111-x.tmp", "filminfo.bin.0-0.tmp", "anderes.bin.111-0.tmp",
                           "sub/filminfo.bin.111-0.tmp"}) {
    write(name);
  }
  // A folder with a leftover's name: files_named_after lists regular files only, so it stays and
  // does not lead to a second question about 333.
  std::filesystem::create_directories(dir_ / "filminfo.bin.333-0.tmp");
  std::vector<unsigned long> asked;
  remove_leftover_temporaries(image(), [&](unsigned long process) {
    asked.push_back(process);
    return process == 222;
  });
  EXPECT_EQ(files(), (std::set<std::string>{"filminfo.bin", "filminfo.bin.222-0.tmp", "filminfo.bin.111-0.tmp.bak",
                                            "filminfo.bin.111-x.tmp", "filminfo.bin.0-0.tmp", "anderes.bin.111-0.tmp",
                                            "filminfo.bin.333-0.tmp", "sub", "sub/filminfo.bin.111-0.tmp"}));
  // A folder listing has no fixed order, hence the sort. 111 is asked about twice because it has
  // two files; 0 is not, since temporary_owner rejects it.
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<unsigned long>{111, 111, 222, 333}));
}

// A replacement clears the leftovers first; a temporary file of a process
// that runs (this one: a run before it with the same id) stays, and the
// replacement takes the next name.
TEST_F(LeftoverTemporaries, ReplacementRemovesThemFirst) {
  // Attempt 0 is the first name replace_file tries. As it is taken, the bytes go to attempt 1,
  // which is renamed to the image, so no "-1.tmp" may remain.
  const std::string own = "filminfo.bin." + std::to_string(current_process_id()) + "-0.tmp";
  write(own);
  EXPECT_TRUE(process_exists(current_process_id()));
  const std::uint8_t bytes[] = {'I', 'n', 'f', 'o'};
  const ByteRange whole[] = {{bytes, sizeof bytes}};
  EXPECT_EQ(replace_file(image(), whole), WriteFailure::none);
  EXPECT_EQ(files(), (std::set<std::string>{"filminfo.bin", own, "sub"}));
  std::ifstream written(image(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "Info");
}

}  // namespace
}  // namespace korvan
