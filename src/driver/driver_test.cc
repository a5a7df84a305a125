#include "driver/driver.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(Driver, ProgramFolderEndsAtTheLastColonOrBackslash) {
  struct {
    const char* program_path;
    const char* folder;
  } cases[] = {
      {"C:\\tools\\korvan.exe", "C:\\tools\\"},
      {"C:korvan", "C:"},
      {"korvan", ""},
      {"./build/korvan", ""},
      {"\\\\server\\share\\korvan", "\\\\server\\share\\"},
      {"a:b\\c/korvan", "a:b\\"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(program_dir_of(c.program_path), c.folder) << c.program_path;
}

}  // namespace
}  // namespace korvan
