/*
 * Checks the virtual port that other link tests build on: when scripted bytes become available,
 * how deliveries queue behind each other, what is lost when a device goes away, and what recording
 * leaves untouched. Time moves only through pauses and writes, so each expected string follows
 * exactly from the scheduled times.
 */
#include "link/scripted_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvan {
namespace {

using Micros = ScriptedPort::Micros;

// Takes what has arrived by `at`, at most `room` bytes.
std::string take_at(ScriptedPort& port, Micros at, std::size_t room = 64) {
  // The pause is in whole milliseconds and a remainder would be dropped, so the tests use times
  // that are multiples of 1000 and never go back.
  port.pause_ms(static_cast<int>((at - port.now()) / 1000));
  std::vector<std::uint8_t> buffer(room);
  return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(port.take_arrived(buffer)));
}

TEST(ScriptedPort, BytesArriveInOrderAtTheirTimes) {
  struct Delivery {
    std::string bytes;
    Micros at;
    Micros spacing;
  };
  struct Take {
    Micros at;
    std::size_t room;
    std::string expected;
  };
  struct {
    const char* name;
    std::vector<Delivery> deliveries;
    std::vector<Take> takes;
  } cases[] = {
      {"a burst arrives at once", {{"abc", 2000, 0}}, {{1000, 64, ""}, {2000, 64, "abc"}, {9000, 64, ""}}},
      {"spaced bytes arrive one by one",
       {{"abcd", 1000, 1000}},
       {{1000, 64, "a"}, {2000, 64, "b"}, {5000, 64, "cd"}}},
      {"a full buffer leaves the rest queued", {{"abcdef", 0, 0}}, {{0, 4, "abcd"}, {0, 64, "ef"}}},
      {"a delivery scheduled earlier comes behind the one before",
       {{"ab", 3000, 1000}, {"xy", 0, 0}},
       {{3000, 64, "a"}, {4000, 64, "bxy"}}},
  };
  // In the last case "b" is due at 4000, so "xy", asked for at 0 with no spacing, is moved to 4000
  // and comes out together with it. In the spaced case "c" and "d" are due at 3000 and 4000, so
  // the take at 5000 gets both.
  for (const auto& c : cases) {
    ScriptedPort port;
    for (const Delivery& d : c.deliveries) port.deliver(d.bytes, d.at, d.spacing);
    for (const Take& t : c.takes) EXPECT_EQ(take_at(port, t.at, t.room), t.expected) << c.name << " at " << t.at;
    EXPECT_EQ(port.pending_input(), 0u) << c.name;
  }
}

TEST(ScriptedPort, DeliveryAfterTakenBytesKeepsItsOwnTime) {
  ScriptedPort port;
  port.deliver("ab", 0, 1000);
  EXPECT_EQ(take_at(port, 2000), "ab");
  port.deliver("c", 0, 0);  // nothing queued: no later start forced
  // Its time, 0, has long passed on a clock at 2000, so the byte can be taken at once.
  EXPECT_EQ(take_at(port, 2000), "c");
  port.deliver("de", 5000, 1000);
  EXPECT_EQ(port.pending_input(), 2u);
  // Only "d" is due at 5000; "e" follows at 6000 and stays pending.
  EXPECT_EQ(take_at(port, 5000), "d");
  EXPECT_EQ(port.pending_input(), 1u);
}

// A device that goes away takes with it what it had not yet sent; what
// has arrived stays to be taken, and later deliveries come as usual.
TEST(ScriptedPort, InputToComeIsLostWhenTheDeviceGoes) {
  ScriptedPort port;
  port.deliver("ab", 1000, 0);
  port.deliver("cdef", 2000, 1000);  // c at 2000, d at 3000, e and f later
  port.deliver("gh", 9000, 0);
  port.pause_ms(3);
  port.lose_input_to_come();
  // At 3000 "ab" and the first two bytes of "cdef" have arrived, which makes four; "ef" and all of
  // "gh" are cut off.
  EXPECT_EQ(port.pending_input(), 4u);
  EXPECT_EQ(take_at(port, 20000), "abcd");
  port.deliver("ij", 21000, 0);
  // The loss does not close the port to input: a delivery scheduled afterwards arrives at its own
  // time.
  EXPECT_EQ(take_at(port, 21000), "ij");

  // Here everything was taken before the device goes, so the queue is already empty and there is
  // nothing to cut.
  ScriptedPort taken;
  taken.deliver("ab", 0, 0);
  EXPECT_EQ(take_at(taken, 0), "ab");
  taken.lose_input_to_come();
  EXPECT_EQ(taken.pending_input(), 0u);
}

TEST(ScriptedPort, LineRecordingCanBeTurnedOff) {
  for (bool keeps_line : {true, false}) {
    ScriptedPort port;
    port.keeps_line = keeps_line;
    std::string seen;
    port.on_byte = [&seen](std::uint8_t byte) { seen.push_back(static_cast<char>(byte)); };
    port.write_byte('x');
    port.write_byte('y');
    // Turning the record off changes neither the callback nor the clock: two writes still cost 2 *
    // 87 = 174 microseconds.
    EXPECT_EQ(seen, "xy");
    EXPECT_EQ(port.now(), 2 * ScriptedPort::kByteTimeUs);
    EXPECT_EQ(port.line(), keeps_line ? "xy" : "");
    EXPECT_EQ(port.sent_at().size(), keeps_line ? 2u : 0u);
  }
}

}  // namespace
}  // namespace korvan
