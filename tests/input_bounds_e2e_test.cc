// Whole-process tests of the bounds on input: a guide through a pipe, a
// packed bomb and a listing nested without end are read within a memory
// limit far below their size, with the exit statuses of any failure
// (0, 1, 2, 130) and no temporary file left behind; texts of the input
// that messages show are cut.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures.h"
#include "image_check.h"
#include "run_process.h"

namespace korvan::testing {
namespace {

// The address space the program may take in these tests: enough for a
// conversion (a large listing grows the heap in steps of 32 MiB), less
// than the inputs unpack to.
constexpr long long kAddressSpaceLimit = 80ll << 20;
// What the inputs that must not be held whole come to.
constexpr long long kLargeInput = 128ll << 20;

// gzip of `head`, then `piece` repeated until `size` bytes, then `tail`;
// made piece by piece, so the test holds only the packed bytes.
std::string gzip_stream(const std::string& head, const std::string& piece, long long size,
                        const std::string& tail = "") {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string packed;
  char out[64 * 1024];
  auto feed = [&](const std::string& bytes, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      deflate(&z, flush);
      packed.append(out, sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  };
  feed(head, Z_NO_FLUSH);
  std::string block;
  while (block.size() < 1024 * 1024) block += piece;
  for (long long done = 0; done < size; done += static_cast<long long>(block.size())) feed(block, Z_NO_FLUSH);
  feed(tail, Z_FINISH);
  deflateEnd(&z);
  return packed;
}

class InputBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(PRLIMIT_EXE).empty()) GTEST_SKIP() << "prlimit is not installed";
    if (KORVAN_SANITIZED) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  }

  // Runs `shell_input | korvan ARGS COM0` within the memory limit, in `dir`.
  ProcessResult run_limited(const TempDir& dir, const std::string& shell_input, const std::string& args) {
    ProcessOptions options;
    options.working_dir = dir.path();
    options.env = {{"KORVAN_TODAY", "2003-10-13"}, {"TZ", "Europe/Berlin"}};
    const std::string command = shell_input + " | exec " + PRLIMIT_EXE + " --as=" +
                                std::to_string(kAddressSpaceLimit) + " -- \"$0\" " + args + " COM0";
    return run_process({"/bin/sh", "-c", command, korvan_path()}, options);
  }

  static std::size_t entries(const TempDir& dir) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()));
  }
};

// The worked example and more than a hundred megabytes of plain
// description lines: through a pipe the program holds none of them. Only
// what follows the first byte above 0x7F waits for the decision between
// UTF-8 and Windows-1252: in UTF-8 that is everything from the first
// umlaut on, held beside the image in a file of the run's own.
TEST_F(InputBounds, AGuideThroughAPipeIsNotHeldWhole) {
  const std::string line = "Eine lange Beschreibung ohne Ende, nur ASCII.";
  const std::string filler =
      "yes '" + line + "' | head -n " + std::to_string(kLargeInput / static_cast<long long>(line.size() + 1));
  struct Case {
    const char* what;
    std::string guide;
    std::string input;
    bool utf8;
  };
  const Case cases[] = {
      {"Windows-1252, then ASCII", kNachtzugGuide, "{ cat kopf.txt; " + filler + "; }", false},
      {"ASCII, then Windows-1252", kNachtzugGuide, "{ " + filler + "; cat kopf.txt; }", false},
      {"UTF-8, then ASCII", nachtzug_guide_in_utf8(), "{ cat kopf.txt; " + filler + "; }", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("kopf.txt", c.guide);
    const ProcessResult r = run_limited(dir, c.input, "/dev/stdin");
    EXPECT_EQ(r.exit_status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(dir.read("filminfo.bin"), kNachtzugImage) << c.what;
    EXPECT_EQ(r.err.find("ist in UTF-8 gespeichert") != std::string::npos, c.utf8) << c.what << ": " << r.err;
    EXPECT_EQ(entries(dir), 2u) << c.what << ": no temporary file stays";
  }
}

// Nothing but zeros, packed to a few hundred kilobytes: read through a
// pipe like from a file, and refused as binary data.
TEST_F(InputBounds, APackedBombThroughAPipeIsReadInBoundedMemory) {
  TempDir dir;
  dir.write("bombe.gz", gzip_stream("", std::string(4096, '\0'), kLargeInput));
  dir.write("filminfo.bin", "alt");
  for (const std::string input : {"cat bombe.gz", "cat bombe.gz | cat"}) {
    const ProcessResult r = run_limited(dir, input, "/dev/stdin");
    EXPECT_EQ(r.exit_status, 1) << input << ": " << r.err;
    EXPECT_NE(r.err.find("Die Datei '/dev/stdin' enth\xE4lt Bin\xE4rdaten, keinen Text.\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(dir.read("filminfo.bin"), "alt");
    EXPECT_EQ(entries(dir), 2u);
  }
}

// Elements nested without end, a few hundred megabytes unpacked: refused
// where they pass the limit, before they take memory.
TEST_F(InputBounds, AListingNestedWithoutEndIsRefusedAtTheLimit) {
  TempDir dir;
  dir.write("tief.xml.gz", gzip_stream("<?xml version=\"1.0\"?>\n<tv>\n", "<programme>", kLargeInput));
  dir.write("filminfo.bin", "alt");
  for (const std::string input : {"true", "cat tief.xml.gz"}) {
    const std::string name = input == "true" ? "tief.xml.gz" : "/dev/stdin";
    const ProcessResult r = run_limited(dir, input, name);
    EXPECT_EQ(r.exit_status, 1) << r.err;
    EXPECT_TRUE(r.out.ends_with(" Fehler: XMLTV-Datei '" + name +
                                "', Zeile 3, Spalte 694: Elemente sind tiefer als 64 Ebenen verschachtelt\n"))
        << r.out;
    EXPECT_EQ(dir.read("filminfo.bin"), "alt");
  }
}

// A channel id of 50 MB is shown in the report of unknown channels cut to
// a line's length.
TEST(InputEchoes, AHugeChannelIdIsCutInTheReport) {
  TempDir dir;
  const std::string id(50 * 1024 * 1024, 'k');
  dir.write("liste.xml",
            "<tv><programme start=\"20031015201500 +0200\" channel=\"" + id + "\"><title>A</title></programme></tv>");
  ProcessOptions options;
  options.working_dir = dir.path();
  options.env = {{"KORVAN_TODAY", "2003-10-13"}, {"TZ", "Europe/Berlin"}};
  const ProcessResult r = run_process({korvan_path(), "liste.xml", "COM0"}, options);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_LT(r.err.size(), std::size_t{2000});
  EXPECT_NE(r.err.find("      1  " + std::string(100, 'k') + "\x85: ,SID,TSID,ONID," + std::string(100, 'k') + "\x85\n"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace korvan::testing
