/*
 * Drives the protocol object with text sessions and checks answers, memory, the command log and
 * the written extent. Most tests write a range, send the ESC run that follows a write, and read
 * back, which also shows that the receiver is still in step. Fault tests build a plan first and
 * pass it to the constructor.
 */
#include "receiver/receiver_protocol.h"

#include <gtest/gtest.h>

namespace korvan::receiver {
namespace {

constexpr std::uint32_t kBase = 0x9C000000u;
const std::string kEscapes(4, '\x1b');

// The span only points into text, so the string must live until feed returns; a temporary in the
// same call expression does.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Feeds the whole text and returns the answers it called for.
std::vector<Answer> feed(ReceiverProtocol& receiver, const std::string& text) {
  std::vector<Answer> answers;
  receiver.feed(bytes_of(text), answers);
  return answers;
}

TEST(ReceiverProtocol, StoresDataByCountAndAnswersReads) {
  // The data holds ESC, CR, NUL and a complete read command, none of which may be acted on. The
  // length is given because of the NUL: 3 + 18 + 1 = 22 bytes. The literal is split so that the
  // digits of the address do not join the hex escape.
  const std::string data("\x1b\r\x00" "9c000000-9c000004r\r", 22);
  // 0x26 - 0x10 = 0x16, the 22 bytes of data.
  const std::string session = "9c000010-9c000026u\r" + data + kEscapes + "9c000010-9c000026r\r";

  // The same, whole or byte by byte.
  for (std::size_t chunk : {session.size(), std::size_t{1}}) {
    ReceiverProtocol receiver(kBase, 4096);
    std::vector<Answer> answers;
    for (std::size_t at = 0; at < session.size(); at += chunk) {
      receiver.feed(bytes_of(session.substr(at, chunk)), answers);
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(text_of(answers[0].bytes), data);
    EXPECT_EQ(answers[0].delay_ms, 0);
    EXPECT_EQ(receiver.written_extent(), 0x26u);
    EXPECT_EQ(receiver.commands(), (std::vector<std::string>{"9c000010-9c000026u", "9c000010-9c000026r"}));
  }
}

TEST(ReceiverProtocol, IgnoresWhatIsNoCommand) {
  ReceiverProtocol receiver(kBase, 4096);
  // Upper case, a missing letter, noise, an empty range, a reversed range.
  const auto answers = feed(receiver,
                            "9C000000-9C000004R\r9c000000-9c000004\rhello\r\r9c000000-9c000000r\r"
                            "9c000004-9c000000r\r9c000000-9c000004x\r");
  EXPECT_TRUE(answers.empty());
  // One entry for each CR, including the empty line between the two CRs after hello.
  EXPECT_EQ(receiver.commands().size(), 7u);
  EXPECT_EQ(receiver.commands()[3], "");
  // Still in step: a proper command works.
  EXPECT_EQ(feed(receiver, "9c000000-9c000002r\r").size(), 1u);
}

TEST(ReceiverProtocol, OutsideMemoryIsConsumedButNotStored) {
  ReceiverProtocol receiver(kBase, 16);
  // Six bytes from offset 14 of 16: A and B are stored, CDEF only counted.
  EXPECT_TRUE(feed(receiver, "9c00000e-9c000014u\rABCDEF" + kEscapes).empty());
  // Starts two bytes below the base, so W and X are dropped and Y and Z land at offsets 0 and 1.
  EXPECT_TRUE(feed(receiver, "9bfffffe-9c000002u\rWXYZ" + kEscapes).empty());
  const auto answers = feed(receiver, "9c00000c-9c000014r\r");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(text_of(answers[0].bytes), std::string("\0\0AB\0\0\0\0", 8));
  // The second write ended lower, at offset 2, and must not pull the extent back.
  EXPECT_EQ(receiver.written_extent(), 16u);
  EXPECT_EQ(text_of({receiver.memory().begin(), receiver.memory().begin() + 2}), "YZ");
}

TEST(ReceiverProtocol, InjectsFaults) {
  const std::string write = "9c000000-9c000008u\r01234567" + kEscapes;
  const std::string read = "9c000000-9c000008r\r";
  // Damage flips all bits of the middle byte, index 8 / 2 = 4: '4' is 0x34 and becomes 0xCB. Only
  // damage_write changes what is stored; the read faults alter the answer alone.
  struct {
    FaultKind kind;
    std::string first_answer;  // "-" for none
    int delay_ms;
    std::string stored;
  } cases[] = {
      {FaultKind::damage_write, std::string("0123\xcb" "567"), 0, std::string("0123\xcb" "567")},
      {FaultKind::damage_read, std::string("0123\xcb" "567"), 0, "01234567"},
      {FaultKind::short_read, "0123456", 0, "01234567"},
      {FaultKind::extra_read, "01234567\xee\xee\xee", 0, "01234567"},
      {FaultKind::delay_read, "01234567", 250, "01234567"},
      {FaultKind::mute_read, "-", 0, "01234567"},
  };
  for (const auto& c : cases) {
    FaultPlan plan;
    plan.add({c.kind, kBase, 1, std::nullopt});
    ReceiverProtocol receiver(kBase, 64, plan, {.extra_bytes = 3, .delay_ms = 250});
    feed(receiver, write);
    const auto first = feed(receiver, read);
    if (c.first_answer == "-") {
      EXPECT_TRUE(first.empty());
    } else {
      ASSERT_EQ(first.size(), 1u);
      EXPECT_EQ(text_of(first[0].bytes), c.first_answer);
      EXPECT_EQ(first[0].delay_ms, c.delay_ms);
    }
    EXPECT_EQ(text_of({receiver.memory().begin(), receiver.memory().begin() + 8}), c.stored);
    // The fault struck once; a rewrite and the next read are clean.
    feed(receiver, write);
    const auto second = feed(receiver, read);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(text_of(second[0].bytes), "01234567");
  }
}

// The fault plays a pulled cable: the write it names is stored whole,
// then nothing is taken or answered any more.
TEST(ReceiverProtocol, FallsSilentBehindTheNamedWrite) {
  FaultPlan plan;
  // The address is that of the second command, so the read at the base before it passes untouched.
  plan.add({FaultKind::fall_silent, kBase + 4, 1, std::nullopt});
  ReceiverProtocol receiver(kBase, 64, plan);
  EXPECT_EQ(feed(receiver, "9c000000-9c000002r\r").size(), 1u);
  EXPECT_FALSE(receiver.silent());
  // All in one feed, so silence must take hold in the middle of the span, right behind the last
  // data byte.
  EXPECT_TRUE(feed(receiver, "9c000004-9c000008u\rDATA" + kEscapes + "9c000010-9c000014u\rMORE" + kEscapes +
                                 "9c000000-9c000002r\r")
                  .empty());
  EXPECT_TRUE(receiver.silent());
  EXPECT_EQ(text_of({receiver.memory().begin() + 4, receiver.memory().begin() + 8}), "DATA");
  EXPECT_EQ(receiver.written_extent(), 8u);
  // The first read and the named write; the commands behind it are not even logged.
  EXPECT_EQ(receiver.commands().size(), 2u);
}

}  // namespace
}  // namespace korvan::receiver
