/*
 * Runs the parser on one full argument list and on several unusable ones. The fault options are
 * checked by asking the parsed plan whether it strikes for a kind, address and size, and the order
 * of these questions matters.
 */
#include "receiver/receiver_options.h"

#include <gtest/gtest.h>

namespace korvan::receiver {
namespace {

TEST(ReceiverOptions, ReadsEveryOption) {
  std::string error;
  const auto options = parse_receiver_options(
      {"--save", "mem.bin", "--save-size", "0x8000", "--memory-size", "65536", "--log", "cmds.txt",
       "--link", "/tmp/com1", "--timeout", "2.5", "--end-on-eof", "--verbose", "--extra-bytes", "20",
       "--delay-ms", "1200", "--damage-write", "9C004000:always", "--mute-read", "all", "--damage-read", "9C000000/4",
       "--die-after", "9C006000"},
      &error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->save_path, "mem.bin");
  EXPECT_EQ(options->save_size, std::size_t{0x8000});
  EXPECT_EQ(options->memory_size, 65536u);
  EXPECT_EQ(options->log_path, "cmds.txt");
  EXPECT_EQ(options->link_path, "/tmp/com1");
  EXPECT_DOUBLE_EQ(options->timeout_seconds, 2.5);
  EXPECT_TRUE(options->end_on_eof);
  EXPECT_TRUE(options->verbose);
  EXPECT_EQ(options->fault_settings.extra_bytes, 20);
  EXPECT_EQ(options->fault_settings.delay_ms, 1200);
  // A copy, since options is const and a strike can use a fault up: the second mute_read below is
  // refused for the same range.
  FaultPlan faults = options->faults;
  EXPECT_TRUE(faults.strikes(FaultKind::damage_write, 0x9C004000u, 0x2000));
  EXPECT_TRUE(faults.strikes(FaultKind::damage_write, 0x9C004000u, 0x2000));
  EXPECT_TRUE(faults.strikes(FaultKind::mute_read, 0x9C000000u, 0x2000));
  EXPECT_FALSE(faults.strikes(FaultKind::mute_read, 0x9C000000u, 0x2000));
  // The /4 ties this fault to four-byte ranges, so 0x2000 bytes at the same address do not match.
  EXPECT_FALSE(faults.strikes(FaultKind::damage_read, 0x9C000000u, 0x2000));
  EXPECT_TRUE(faults.strikes(FaultKind::damage_read, 0x9C000000u, 4));
  // Nothing in the list names this directly; --die-after brings it along.
  EXPECT_TRUE(options->end_when_silent);
  EXPECT_TRUE(faults.strikes(FaultKind::fall_silent, 0x9C006000u, 0x2000));
}

TEST(ReceiverOptions, RejectsWhatItCannotUse) {
  // The last case fails only in combination: 32 bytes to save exceed 16 bytes of memory.
  const std::vector<std::vector<std::string>> wrong = {
      {"--frobnicate"}, {"--save"}, {"--timeout", "soon"}, {"--damage-read", "nowhere"},
      {"--memory-size", "0"}, {"--memory-size", "16", "--save-size", "32"},
  };
  for (const auto& args : wrong) {
    std::string error;
    EXPECT_FALSE(parse_receiver_options(args, &error).has_value()) << args[0];
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(parse_receiver_options({"--help"}, nullptr)->help);
}

}  // namespace
}  // namespace korvan::receiver
