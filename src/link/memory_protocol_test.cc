#include "link/memory_protocol.h"

#include <gtest/gtest.h>

#include "link/scripted_port.h"

namespace korvan {
namespace {

using Micros = ScriptedPort::Micros;
constexpr Micros kByte = ScriptedPort::kByteTimeUs;
constexpr Micros kCommandByte = kByte + kCommandBytePauseMs * 1000;
const std::string kEscapes(4, '\x1b');

std::vector<std::uint8_t> pattern(std::size_t size) {
  std::vector<std::uint8_t> data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return data;
}

std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The device answers every read command `delay` after its CR with `answer`,
// as one burst or at line speed.
void answer_reads(ScriptedPort& port, std::string answer, Micros delay = 1000, Micros spacing = kByte) {
  port.on_byte = [&port, answer, delay, spacing](std::uint8_t byte) {
    if (byte == '\r') port.deliver(answer, port.now() + delay, spacing);
  };
}

TEST(MemoryProtocol, WriteBlockPutsCommandDataAndEscapesOnTheLine) {
  const std::vector<std::uint8_t> special = {0x00, 0x0D, 0x1B, 0xFF, 'A'};
  struct {
    std::vector<std::uint8_t> data;
    std::uint32_t start;
    const char* command;
  } cases[] = {
      {pattern(8192), 0x9C000000u, "9c000000-9c002000u\r"},
      {pattern(4), 0x9C000000u, "9c000000-9c000004u\r"},
      {pattern(8192), 0x9C00A000u, "9c00a000-9c00c000u\r"},
      {pattern(1), 0x9C002000u, "9c002000-9c002001u\r"},
      {special, 0x9CABCDEFu, "9cabcdef-9cabcdf4u\r"},
  };
  for (const auto& c : cases) {
    ScriptedPort port;
    MemoryProtocol link(port);
    EXPECT_EQ(link.write_block(c.data, c.start), c.data.size());
    EXPECT_EQ(port.line(), c.command + text(c.data) + kEscapes) << c.command;
  }
}

TEST(MemoryProtocol, CommandBytesArePacedDataBytesAreNot) {
  ScriptedPort port;
  MemoryProtocol link(port);
  link.write_block(pattern(100), 0x9C000000u);

  const auto& at = port.sent_at();
  ASSERT_EQ(at.size(), 19u + 100u + 4u);
  // Each byte leaves one byte time after the previous one, plus the pause
  // behind the previous byte when that one belonged to a command.
  Micros expected = kByte;
  for (std::size_t i = 0; i < at.size(); ++i) {
    EXPECT_EQ(at[i], expected) << "byte " << i;
    const bool command_byte = i < 19 || i >= 119;
    expected += command_byte ? kCommandByte : kByte;
  }
  EXPECT_EQ(port.now(), at.back() + kCommandBytePauseMs * 1000);
}

TEST(MemoryProtocol, WriteBlockFirstDiscardsArrivedInput) {
  ScriptedPort port;
  MemoryProtocol link(port);
  port.deliver(std::string(COMM_QUEUE_SIZE + 3, 'x'), 0, 0);
  port.deliver("late", 500000, 0);

  EXPECT_EQ(link.write_block({}, 0x9C000000u), 0u);
  EXPECT_EQ(port.line(), "");  // nothing sent for an empty block
  EXPECT_EQ(port.pending_input(), 3u + 4u);  // one drain takes at most the queue size

  link.write_block(pattern(8), 0x9C000000u);
  EXPECT_EQ(port.pending_input(), 4u);  // what arrives during the write stays queued
}

TEST(MemoryProtocol, SendCommandPacesEveryByte) {
  ScriptedPort port;
  MemoryProtocol link(port);
  const std::string command = "9c00a000-9c00c000r\r";
  link.send_command(command);
  EXPECT_EQ(port.line(), command);
  EXPECT_EQ(port.now(), 19 * kCommandByte);
}

TEST(MemoryProtocol, ReadBlockCollectsTheAnswer) {
  ScriptedPort port;
  MemoryProtocol link(port);
  const auto data = pattern(8192);
  answer_reads(port, text(data));
  std::vector<std::uint8_t> buffer(8192 + READ_SLACK);

  const ReadBack read_back = link.read_block(buffer, 0x9C00A000u, 8192);
  EXPECT_EQ(read_back.received, 8192u);
  EXPECT_EQ(port.line(), "9c00a000-9c00c000r\r");
  EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin()));
}

TEST(MemoryProtocol, ReadBlockTakesSurplusUpToTheSlack) {
  struct {
    std::size_t sent;
    std::size_t received;
    std::size_t left_queued;
  } cases[] = {{105, 105, 0}, {116, 116, 0}, {130, 116, 14}};
  for (const auto& c : cases) {
    ScriptedPort port;
    MemoryProtocol link(port);
    answer_reads(port, std::string(c.sent, 'd'), 0, 0);
    std::vector<std::uint8_t> buffer(100 + READ_SLACK);
    // The whole answer is there at the first poll.
    EXPECT_EQ(link.read_block(buffer, 0x9C000000u, 100).received, c.received) << c.sent;
    EXPECT_EQ(port.take_count(), 1) << c.sent;
    EXPECT_EQ(port.pending_input(), c.left_queued) << c.sent;
  }
}

TEST(MemoryProtocol, ReadOfNothingEndsAfterOnePoll) {
  for (std::size_t queued : {0u, 5u, 20u}) {
    ScriptedPort port;
    MemoryProtocol link(port);
    answer_reads(port, std::string(queued, 'q'), 0, 0);
    std::vector<std::uint8_t> buffer(READ_SLACK);
    EXPECT_EQ(link.read_block(buffer, 0x9C000000u, 0).received, std::min(queued, READ_SLACK));
    EXPECT_EQ(port.line(), "9c000000-9c000000r\r");
    EXPECT_EQ(port.take_count(), 1);
  }
}

TEST(MemoryProtocol, SilentDeviceEndsTheReadAfterTheIdleLimit) {
  ScriptedPort port;
  MemoryProtocol link(port);
  std::vector<std::uint8_t> buffer(8192 + READ_SLACK);
  EXPECT_EQ(link.read_block(buffer, 0x9C000000u, 8192).received, 0u);
  EXPECT_EQ(port.take_count(), IDLE_POLL_LIMIT);
  EXPECT_EQ(port.now() - 19 * kCommandByte, IDLE_POLL_LIMIT * kReadPollPauseMs * 1000);
}

TEST(MemoryProtocol, IdleCountIsNotResetWhenDataTrickles) {
  ScriptedPort port;
  MemoryProtocol link(port);
  // One byte every 60 ms, that is one poll in ten finds data: 20 bytes
  // would need 180 empty polls.
  const Micros first = 19 * kCommandByte + 1000;
  for (int i = 0; i < 20; ++i) port.deliver("t", first + i * 60000);
  std::vector<std::uint8_t> buffer(20 + READ_SLACK);

  const std::size_t received = link.read_block(buffer, 0x9C000000u, 20).received;
  EXPECT_LT(received, 20u);
  EXPECT_EQ(port.take_count(), IDLE_POLL_LIMIT + static_cast<int>(received));
}

// A read-back that ended short, or took more than asked, may have left
// part of an answer on its way. Every read-back behind it says that its
// bytes may be that answer (answers that keep coming late would make each
// read-back the one before it), until the owed answer is waited out: the
// line stays quiet until it is past waiting for, and what came meanwhile is
// discarded.
TEST(MemoryProtocol, OwedAnswerMarksEveryReadBackUntilItIsWaitedOut) {
  struct {
    std::size_t first_answer;
    std::size_t received;
  } cases[] = {{60, 60}, {100 + READ_SLACK + 20, 100 + READ_SLACK}};
  const std::string command = "9c000000-9c000064r\r";
  for (const auto& c : cases) {
    ScriptedPort port;
    MemoryProtocol link(port);
    std::vector<std::uint8_t> buffer(100 + READ_SLACK);
    port.deliver(std::string(c.first_answer, 'a'), 19 * kCommandByte + 1000, 0);
    const ReadBack first = link.read_block(buffer, 0x9C000000u, 100);
    EXPECT_EQ(first.received, c.received);
    EXPECT_FALSE(first.after_owed_answer);

    answer_reads(port, std::string(100, 'b'), 1000, 0);
    for (int i = 0; i < 3; ++i) {
      const ReadBack whole = link.read_block(buffer, 0x9C000000u, 100);
      EXPECT_EQ(whole.received, 100u) << c.first_answer;
      EXPECT_TRUE(whole.after_owed_answer) << c.first_answer;  // a whole answer pays nothing off
    }

    const Micros last_ended = port.now();
    port.on_byte = nullptr;
    port.deliver(std::string(40, 'a'), last_ended + 500'000, 0);  // late bytes
    link.wait_out_owed_answer();
    EXPECT_GE(port.now(), last_ended + kLateAnswerLimitUs) << c.first_answer;
    EXPECT_EQ(port.line(), command + command + command + command) << c.first_answer;  // nothing sent
    EXPECT_EQ(port.pending_input(), 0u) << c.first_answer;

    answer_reads(port, std::string(100, 'b'), 1000, 0);
    const Micros before = port.now();
    const ReadBack clean = link.read_block(buffer, 0x9C000000u, 100);
    EXPECT_EQ(clean.received, 100u) << c.first_answer;
    EXPECT_FALSE(clean.after_owed_answer) << c.first_answer;
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 100), std::string(100, 'b')) << c.first_answer;
    link.wait_out_owed_answer();  // nothing owed: no pause
    EXPECT_EQ(port.now(), before + 19 * kCommandByte + kReadPollPauseMs * 1000) << c.first_answer;
  }
}

}  // namespace
}  // namespace korvan
