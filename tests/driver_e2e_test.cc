// Whole-process tests of the korvan command line.
#include <gtest/gtest.h>

#include "run_process.h"

namespace korvan::testing {
namespace {

TEST(KorvanProcess, NoArgumentsPrintsUsage) {
  TempDir dir;
  ProcessResult r = run_process({korvan_path()}, {.working_dir = dir.path()});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out,
            "\nKORVAN - Konvertierung von Movieguide-Dateien ins Nox-EPG-Format"
            "\n  Dateien:  \n"
            "  Port:    COM1\n"
            "\nAufruf (fuer 10/2003):\n  KORVAN mguide_d_s_10_03.txt mguide_d_s_11_03.txt COM1\n");
}

}  // namespace
}  // namespace korvan::testing
