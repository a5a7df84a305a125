#include "link/upload.h"

#include <gtest/gtest.h>

#include "common/interrupt.h"
#include "link/receiver_memory.h"
#include "link/scripted_port.h"
#include "link/upload_dots.h"
#include "receiver/receiver_protocol.h"

namespace korvan {
namespace {

using Micros = ScriptedPort::Micros;
const std::string kEscapes(4, '\x1b');

// The receiver's protocol on the scripted port: it takes every byte sent
// and answers read commands, half a millisecond after their CR, in one
// burst (so polls see whole answers). Faults come from a plan, or from
// on_read, which may change, shorten, lengthen, drop or delay an answer.
class ScriptedReceiver {
 public:
  explicit ScriptedReceiver(ScriptedPort& port, receiver::FaultPlan faults = {})
      : port_(port), protocol_(DEVICE_BASE, 64 * 1024, std::move(faults)) {
    port.on_byte = [this](std::uint8_t byte) { take(byte); };
  }

  std::function<void(const std::string& command, std::vector<std::uint8_t>& answer, Micros& delay)> on_read;

  const std::vector<std::uint8_t>& memory() const { return protocol_.memory(); }
  std::vector<std::uint8_t>& memory() { return protocol_.memory(); }
  // As received, without CR.
  const std::vector<std::string>& commands() const { return protocol_.commands(); }
  int count(const std::string& command) const {
    return static_cast<int>(std::count(commands().begin(), commands().end(), command));
  }
  bool holds(const std::vector<std::uint8_t>& bytes) const {
    return std::equal(bytes.begin(), bytes.end(), memory().begin());
  }

 private:
  void take(std::uint8_t byte) {
    std::vector<receiver::Answer> answers;
    protocol_.feed(std::span(&byte, 1), answers);
    for (receiver::Answer& answer : answers) {
      Micros delay = 500 + Micros{answer.delay_ms} * 1000;
      if (on_read) on_read(commands().back(), answer.bytes, delay);
      port_.deliver(answer.bytes, port_.now() + delay, 0);
    }
  }

  ScriptedPort& port_;
  receiver::ReceiverProtocol protocol_;
};

receiver::Fault fault(receiver::FaultKind kind, std::optional<std::uint32_t> address, int times,
                      std::optional<std::uint32_t> length = std::nullopt) {
  return {kind, address, times, length};
}

receiver::FaultPlan plan(std::initializer_list<receiver::Fault> faults) {
  receiver::FaultPlan faults_plan;
  for (const auto& fault : faults) faults_plan.add(fault);
  return faults_plan;
}

std::vector<std::uint8_t> image_of(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 8));
  const char magic[] = "Info";
  std::copy_n(magic, std::min<std::size_t>(size, 4), bytes.begin());
  return bytes;
}

std::string text(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// One upload of `image` over a scripted line into a scripted receiver,
// with its dots on the console unless `dots_shown` is off.
struct UploadRun {
  explicit UploadRun(receiver::FaultPlan faults = {}) : receiver(port, std::move(faults)) {}

  UploadOutcome upload(const std::vector<std::uint8_t>& image, UploadOptions options = {}) {
    if (!options.stop_requested) options.stop_requested = [] { return false; };
    if (dots_shown) options.observers.insert(options.observers.begin(), &dots);
    return upload_image(image, 1, [this](int, std::string*) { return port.lend(); }, console, options);
  }

  ScriptedPort port;
  ScriptedReceiver receiver;
  CaptureConsole console;
  UploadDots dots{console};
  bool dots_shown = true;
};

TEST(Upload, WireCarriesTheMagicLast) {
  UploadRun run;
  const auto image = image_of(8192 + 100);
  const UploadOutcome outcome = run.upload(image);

  std::vector<std::uint8_t> first_block(image.begin(), image.begin() + 8192);
  std::fill_n(first_block.begin(), 4, 0);
  const std::span<const std::uint8_t> second_block(image.data() + 8192, 100);
  EXPECT_EQ(run.port.line(), "9c000000-9c002000u\r" + text(first_block) + kEscapes +  // magic as zeros
                                 "9c000000-9c002000r\r" +                               // connection test
                                 "9c002000-9c002064u\r" + text(second_block) + kEscapes +
                                 "9c000000-9c002000r\r" "9c002000-9c002064r\r" +         // verify pass
                                 "9c000000-9c000004u\r" "Info" + kEscapes +              // the magic
                                 "9c000000-9c000004r\r");
  EXPECT_EQ(run.console.out_text, "\nUpload  ..\nPruefen ..");
  EXPECT_EQ(run.console.err_text, "");
  EXPECT_TRUE(outcome.succeeded());
  EXPECT_EQ(outcome.image_size, image.size());
  EXPECT_EQ(upload_exit_status(outcome), 0);
  EXPECT_TRUE(run.receiver.holds(image));
  EXPECT_TRUE(run.port.closed());
}

TEST(Upload, BlockBoundaries) {
  struct {
    std::size_t size;
    std::vector<std::string> commands;
  } cases[] = {
      // Nothing to write: the empty range is read back, and there is no magic.
      {0, {"9c000000-9c000000r"}},
      // An image shorter than the magic writes what it has of it.
      {1,
       {"9c000000-9c000001u", "9c000000-9c000001r", "9c000000-9c000001r", "9c000000-9c000001u",
        "9c000000-9c000001r"}},
      {5,
       {"9c000000-9c000005u", "9c000000-9c000005r", "9c000000-9c000005r", "9c000000-9c000004u",
        "9c000000-9c000004r"}},
      {8192,
       {"9c000000-9c002000u", "9c000000-9c002000r", "9c000000-9c002000r", "9c000000-9c000004u",
        "9c000000-9c000004r"}},
      {8193,
       {"9c000000-9c002000u", "9c000000-9c002000r", "9c002000-9c002001u", "9c000000-9c002000r",
        "9c002000-9c002001r", "9c000000-9c000004u", "9c000000-9c000004r"}},
  };
  for (const auto& c : cases) {
    UploadRun run;
    run.port.deliver("stale", 0, 0);  // arrived before the upload: drained after opening
    const auto image = image_of(c.size);
    const UploadOutcome outcome = run.upload(image);
    EXPECT_EQ(run.receiver.commands(), c.commands) << c.size;
    EXPECT_TRUE(run.receiver.holds(image)) << c.size;
    EXPECT_EQ(run.console.out_text, "\nUpload  " + std::string(c.size / 8192 + 1, '.') + "\nPruefen " +
                                        std::string(c.size / 8192 + 1, '.'))
        << c.size;
    EXPECT_TRUE(outcome.succeeded()) << c.size;
  }
}

TEST(Upload, SilentDeviceIsACommunicationError) {
  UploadRun run(plan({fault(receiver::FaultKind::mute_read, std::nullopt, receiver::kAlways)}));
  const auto image = image_of(3 * 8192);
  const UploadOutcome outcome = run.upload(image);
  EXPECT_EQ(run.console.out_text, "\nUpload  .\nKommunikationsfehler!\n");
  EXPECT_EQ(outcome.verdict, UploadVerdict::connection_failed);
  EXPECT_EQ(upload_exit_status(outcome), 1);
  EXPECT_EQ(run.receiver.commands(),
            (std::vector<std::string>{"9c000000-9c002000u", "9c000000-9c002000r", "9c000000-9c002000r"}));
  EXPECT_EQ(text(std::span(run.receiver.memory()).first(4)), std::string(4, '\0'));
  EXPECT_TRUE(run.port.closed());
}

TEST(Upload, DamagedFirstBlockIsNotReadAgain) {
  UploadRun run(plan({fault(receiver::FaultKind::damage_write, DEVICE_BASE, receiver::kAlways)}));
  const UploadOutcome outcome = run.upload(image_of(3 * 8192));
  EXPECT_EQ(run.console.out_text, "\nUpload  .\nKommunikationsfehler!\n");
  EXPECT_FALSE(outcome.succeeded());
  EXPECT_EQ(run.receiver.count("9c000000-9c002000r"), 1);
}

TEST(Upload, DamagedBlockIsRewritten) {
  UploadRun run(plan({fault(receiver::FaultKind::damage_write, 0x9C002000u, 2)}));
  const auto image = image_of(3 * 8192);
  const UploadOutcome outcome = run.upload(image);
  EXPECT_EQ(run.console.out_text, "\nUpload  ....\nPruefen ....");
  EXPECT_TRUE(outcome.succeeded());
  EXPECT_TRUE(run.receiver.holds(image));
  EXPECT_EQ(run.receiver.count("9c002000-9c004000u"), 3);
  EXPECT_EQ(run.receiver.count("9c002000-9c004000r"), 3);
}

// Every failure leaves the copy without its magic: a block that never
// verifies, and the magic itself, whose zeros are checked in turn.
TEST(Upload, FailedCheckLeavesTheMagicZero) {
  struct {
    const char* name;
    receiver::Fault fault;
    std::string out;
    std::uint32_t failed_address;
    UploadVerdict verdict;
    std::string last_command;
  } cases[] = {
      {"block 2", fault(receiver::FaultKind::damage_write, 0x9C004000u, receiver::kAlways),
       "\nUpload  .....\nPruefen ...\nFehler beim Daten-Upload auf Block 9C004000 !", 0x9C004000u,
       UploadVerdict::block_failed, "9c000000-9c000004u"},
      // Every write of the magic, but not the zeros behind the failure.
      {"magic written damaged", fault(receiver::FaultKind::damage_write, DEVICE_BASE, VERIFY_ATTEMPTS + 1, 4u),
       "\nUpload  .....\nPruefen .....\nFehler beim Daten-Upload auf Block 9C000000 !", DEVICE_BASE,
       UploadVerdict::magic_failed, "9c000000-9c000004r"},
      // The zeros arrive, but no read-back can show it.
      {"magic read back damaged", fault(receiver::FaultKind::damage_read, DEVICE_BASE, receiver::kAlways, 4u),
       "\nUpload  .....\nPruefen .....\nFehler beim Daten-Upload auf Block 9C000000 !", DEVICE_BASE,
       UploadVerdict::magic_unconfirmed, "9c000000-9c000004u"},
  };
  for (const auto& c : cases) {
    UploadRun run(plan({c.fault}));
    const auto image = image_of(32768);
    const UploadOutcome outcome = run.upload(image);
    EXPECT_EQ(run.console.out_text, c.out) << c.name;
    EXPECT_EQ(outcome.verdict, c.verdict) << c.name;
    EXPECT_EQ(outcome.failed_address, c.failed_address) << c.name;
    EXPECT_EQ(upload_exit_status(outcome), 1) << c.name;
    EXPECT_EQ(run.receiver.commands().back(), c.last_command) << c.name;
    EXPECT_EQ(text(std::span(run.receiver.memory()).first(4)), std::string(4, '\0')) << c.name;
    EXPECT_TRUE(run.port.closed()) << c.name;
  }
}

TEST(Upload, BlockThatNeverVerifiesEndsThePass) {
  UploadRun run(plan({fault(receiver::FaultKind::damage_write, 0x9C004000u, receiver::kAlways)}));
  const auto image = image_of(32768);
  run.upload(image);
  // Written once in the write pass and after each of the five checks.
  EXPECT_EQ(run.receiver.count("9c004000-9c006000u"), 6);
  EXPECT_EQ(run.receiver.count("9c004000-9c006000r"), 5);
  EXPECT_EQ(run.receiver.count("9c006000-9c008000r"), 0);
  EXPECT_EQ(run.receiver.count("9c006000-9c008000u"), 1);
  // The only four-byte write is the zeros behind the failure.
  EXPECT_EQ(run.receiver.count("9c000000-9c000004u"), 1);
  EXPECT_TRUE(std::equal(image.begin() + 4, image.begin() + 16384, run.receiver.memory().begin() + 4));
}

// What the magic's step can tell: the magic arrived; it never did and
// zeros came back in its place; or nothing came back at all, and the
// receiver may hold the whole image or not.
TEST(Upload, MagicStepTellsWhatCameBack) {
  struct {
    const char* name;
    receiver::Fault fault;
    UploadVerdict verdict;
    bool holds_the_image;  // magic included
    int magic_writes;      // the zeros included
    int magic_reads;
  } cases[] = {
      {"magic damaged once", fault(receiver::FaultKind::damage_write, DEVICE_BASE, 1, 4u), UploadVerdict::verified,
       true, 2, 2},
      // Five checks with a rewrite behind each, then zeros and their check.
      {"magic never intact", fault(receiver::FaultKind::damage_write, DEVICE_BASE, receiver::kAlways, 4u),
       UploadVerdict::magic_unconfirmed, false, 12, 10},
      {"magic damaged six times", fault(receiver::FaultKind::damage_write, DEVICE_BASE, VERIFY_ATTEMPTS + 1, 4u),
       UploadVerdict::magic_failed, false, 7, 6},
      // A receiver falling silent behind the magic's write: each check reads
      // twice (no answer may still come) and gets nothing.
      {"silent after the magic", fault(receiver::FaultKind::fall_silent, DEVICE_BASE, 1, 4u),
       UploadVerdict::magic_unconfirmed, true, 1, 0},
  };
  for (const auto& c : cases) {
    UploadRun run(plan({c.fault}));
    const auto image = image_of(2 * 8192 + 10);
    const UploadOutcome outcome = run.upload(image);
    EXPECT_EQ(outcome.verdict, c.verdict) << c.name;
    EXPECT_EQ(outcome.failed_address, c.verdict == UploadVerdict::verified ? 0u : DEVICE_BASE) << c.name;
    EXPECT_EQ(upload_exit_status(outcome), c.verdict == UploadVerdict::verified ? 0 : 1) << c.name;
    EXPECT_EQ(run.receiver.holds(image), c.holds_the_image) << c.name;
    EXPECT_EQ(run.receiver.count("9c000000-9c000004u"), c.magic_writes) << c.name;
    EXPECT_EQ(run.receiver.count("9c000000-9c000004r"), c.magic_reads) << c.name;
    const std::string failed = c.verdict == UploadVerdict::verified ? "" : "\nFehler beim Daten-Upload auf Block 9C000000 !";
    EXPECT_EQ(run.console.out_text, "\nUpload  ...\nPruefen ..." + failed) << c.name;
  }
}

// Block 0's read-back right after its write tests the line: the outcome
// keeps what came back, for the verdict, and nothing is read again but a
// read-back of the wrong length.
TEST(Upload, ConnectionTestKeepsWhatCameBack) {
  using Answer = std::function<void(std::vector<std::uint8_t>&)>;
  struct {
    const char* name;
    Answer answer;  // every answer to block 0's read-back
    receiver::FaultPlan faults;
    std::size_t received;
    std::optional<std::uint32_t> first_difference;
    int reads;
  } cases[] = {
      {"no answer", [](auto& a) { a.clear(); }, {}, 0, std::nullopt, 2},
      {"one byte short", [](auto& a) { a.pop_back(); }, {}, 8191, std::nullopt, 2},
      {"five bytes long", [](auto& a) { a.insert(a.end(), 5, 0xEE); }, {}, 8197, std::nullopt, 2},
      {"read back damaged", [](auto& a) { a[100] ^= 0x01; }, {}, 8192, DEVICE_BASE + 100, 1},
      // The receiver's fault changes the middle byte of the block.
      {"written damaged", [](auto&) {}, plan({fault(receiver::FaultKind::damage_write, DEVICE_BASE, 1)}), 8192,
       DEVICE_BASE + 4096, 1},
  };
  for (auto& c : cases) {
    UploadRun run(std::move(c.faults));
    run.receiver.on_read = [&](const std::string& command, std::vector<std::uint8_t>& answer, Micros&) {
      if (command == "9c000000-9c002000r") c.answer(answer);
    };
    const UploadOutcome outcome = run.upload(image_of(3 * 8192));
    EXPECT_EQ(outcome.verdict, UploadVerdict::connection_failed) << c.name;
    EXPECT_EQ(outcome.connection_fault.requested, 8192u) << c.name;
    EXPECT_EQ(outcome.connection_fault.received, c.received) << c.name;
    EXPECT_EQ(outcome.connection_fault.first_difference, c.first_difference) << c.name;
    EXPECT_EQ(run.receiver.count("9c000000-9c002000r"), c.reads) << c.name;
    EXPECT_EQ(run.receiver.commands().size(), 1u + c.reads) << c.name;
    EXPECT_EQ(run.console.out_text, "\nUpload  .\nKommunikationsfehler!\n") << c.name;
  }
}

TEST(Upload, MagicIsRewrittenLikeABlock) {
  UploadRun run(plan({fault(receiver::FaultKind::damage_write, DEVICE_BASE, 2, 4u)}));
  const auto image = image_of(2 * 8192 + 10);
  const UploadOutcome outcome = run.upload(image);
  EXPECT_TRUE(outcome.succeeded());
  EXPECT_EQ(run.console.out_text, "\nUpload  ...\nPruefen ...");
  EXPECT_EQ(run.receiver.count("9c000000-9c000004u"), 3);
  EXPECT_EQ(run.receiver.count("9c000000-9c000004r"), 3);
  EXPECT_TRUE(run.receiver.holds(image));
}

TEST(Upload, ReadBackFaultsOfOneAnswer) {
  using Fault = std::function<void(std::vector<std::uint8_t>&, Micros&)>;
  struct {
    const char* name;
    Fault fault;
    int writes;  // of the faulty block
    int reads;
  } cases[] = {
      // A read-back that came short, long or not at all may still be
      // answered: a matching re-read counts once that answer has been
      // waited out and one more read-back agrees.
      {"one byte short", [](auto& a, Micros&) { a.pop_back(); }, 1, 3},
      {"no answer", [](auto& a, Micros&) { a.clear(); }, 1, 3},
      {"five extra bytes", [](auto& a, Micros&) { a.insert(a.end(), 5, 0xEE); }, 1, 3},
      {"one byte damaged", [](auto& a, Micros&) { a[17] ^= 0x40; }, 2, 2},
      {"half a second late", [](auto&, Micros& delay) { delay = 500000; }, 1, 1},
  };
  for (const auto& c : cases) {
    UploadRun run;
    const auto image = image_of(2 * 8192 + 10);
    bool faulted = false;
    run.receiver.on_read = [&](const std::string& command, std::vector<std::uint8_t>& answer, Micros& delay) {
      if (command == "9c002000-9c004000r" && !faulted) {
        faulted = true;
        c.fault(answer, delay);
      }
    };
    const UploadOutcome outcome = run.upload(image);
    EXPECT_TRUE(outcome.succeeded()) << c.name;
    EXPECT_EQ(run.console.out_text, "\nUpload  ...\nPruefen ...") << c.name;
    EXPECT_EQ(run.receiver.count("9c002000-9c004000u"), c.writes) << c.name;
    EXPECT_EQ(run.receiver.count("9c002000-9c004000r"), c.reads) << c.name;
    EXPECT_TRUE(run.receiver.holds(image)) << c.name;
  }
}

// A receiver answers a read-back after the host gave up on it, and the
// rewrite behind it arrives damaged: the late answer still shows the block
// as it was before, and must not pass for the read-back after the rewrite.
TEST(Upload, LateAnswerIsNeverTakenForALaterReadBack) {
  UploadRun run;
  const auto image = image_of(3 * 8192);
  int block0_reads = 0;
  run.receiver.on_read = [&](const std::string& command, std::vector<std::uint8_t>& answer, Micros& delay) {
    if (command != "9c000000-9c002000r") return;
    switch (++block0_reads) {
      case 2:  // the verify pass's read-back: no answer
        answer.clear();
        break;
      case 3:  // its re-read: answered 2.5 s late
        delay = 2'500'000;
        break;
      case 4:  // after the rewrite: the rewrite arrived damaged, and no answer
        run.receiver.memory()[100] ^= 0xFF;
        answer.clear();
        break;
      default:
        break;
    }
  };
  const UploadOutcome outcome = run.upload(image);
  EXPECT_TRUE(run.receiver.holds(image));
  EXPECT_TRUE(outcome.succeeded());
  EXPECT_EQ(run.receiver.count("9c000000-9c002000u"), 3);  // the damage was seen and rewritten
}

TEST(Upload, ReceiverThatKeepsSendingCannotHoldTheUploadUp) {
  UploadRun run;
  const auto image = image_of(2 * 8192);
  // From the verify pass on, every read command starts a stream of noise
  // longer than the read-back, a byte every byte time.
  int reads = 0;
  run.receiver.on_read = [&](const std::string&, std::vector<std::uint8_t>& answer, Micros&) {
    if (++reads > 1) answer.assign(30000, 'n');
  };
  const UploadOutcome outcome = run.upload(image);
  EXPECT_EQ(outcome.verdict, UploadVerdict::block_failed);
  EXPECT_EQ(run.receiver.commands().back(), "9c000000-9c000004u");
  EXPECT_LT(run.port.now(), Micros{120'000'000});
}

// Stops once the line carries `bytes` bytes.
std::function<bool()> stop_after(const ScriptedPort& port, std::size_t bytes) {
  return [&port, bytes] { return port.line().size() >= bytes; };
}

TEST(Upload, StopRequestEndsBehindTheCommandOnTheLine) {
  const std::size_t block = 19 + 8192 + 4;  // command, data, terminator
  const std::size_t last_block = 19 + 100 + 4;
  const std::size_t read = 19;
  const std::size_t write_pass = 2 * block + last_block + read;
  const std::string aborted = "\nUpload abgebrochen - die Kopie im Receiver ist ungueltig, bitte erneut hochladen.\n";
  struct {
    const char* name;
    std::size_t stop_at;   // line length when the stop is asked for
    std::size_t line_end;  // where the line ends
    std::string out;
  } cases[] = {
      {"before the first command", 0, 0, "\nUpload  " + aborted},
      {"in block 1's data", block + read + 100, 2 * block + read, "\nUpload  .." + aborted},
      {"in the verify pass", write_pass + read, write_pass + read, "\nUpload  ...\nPruefen ." + aborted},
      // Before the magic's step begins, a stop still keeps it off the line.
      {"in the last read-back", write_pass + 3 * read, write_pass + 3 * read, "\nUpload  ...\nPruefen ..." + aborted},
  };
  for (const auto& c : cases) {
    UploadRun run;
    const auto image = image_of(2 * 8192 + 100);
    UploadOptions options;
    options.stop_requested = stop_after(run.port, c.stop_at);
    const UploadOutcome outcome = run.upload(image, options);
    EXPECT_EQ(outcome.verdict, UploadVerdict::interrupted) << c.name;
    EXPECT_EQ(upload_exit_status(outcome), kInterruptedExitStatus) << c.name;
    EXPECT_EQ(run.port.line().size(), c.line_end) << c.name;
    EXPECT_EQ(run.console.out_text, c.out) << c.name;
    EXPECT_EQ(text(std::span(run.receiver.memory()).first(4)), std::string(4, '\0')) << c.name;
    EXPECT_TRUE(run.port.closed()) << c.name;
  }
}

TEST(Upload, StopRequestDuringTheMagicLetsItFinish) {
  UploadRun run(plan({fault(receiver::FaultKind::damage_write, DEVICE_BASE, 1, 4u)}));
  const auto image = image_of(8192);
  UploadOptions options;
  options.stop_requested = [&] { return run.receiver.count("9c000000-9c000004u") > 0; };
  const UploadOutcome outcome = run.upload(image, options);
  EXPECT_TRUE(outcome.succeeded());
  EXPECT_EQ(run.receiver.count("9c000000-9c000004u"), 2);
  EXPECT_TRUE(run.receiver.holds(image));
}

class RecordingObserver final : public UploadObserver {
 public:
  void progress(UploadPhase phase, std::size_t done, std::size_t total) override {
    const char* names[] = {"write", "verify", "magic"};
    steps.push_back(std::string(names[static_cast<int>(phase)]) + " " + std::to_string(done) + "/" +
                    std::to_string(total));
  }
  void block_begins(UploadPhase phase) override { blocks.push_back(phase); }
  void finished(const UploadOutcome& outcome) override { verdicts.push_back(outcome.verdict); }
  std::vector<std::string> steps;
  std::vector<UploadPhase> blocks;
  std::vector<UploadVerdict> verdicts;
};

TEST(Upload, ObserverSeesEveryBlockAndTheVerdict) {
  UploadRun run;
  RecordingObserver observer;
  UploadOptions options;
  options.observers = {&observer};
  run.upload(image_of(8192 + 100), options);
  EXPECT_EQ(observer.steps, (std::vector<std::string>{"write 0/8292", "write 8192/8292", "write 8292/8292",
                                                      "verify 0/8292", "verify 8192/8292", "verify 8292/8292",
                                                      "magic 0/4", "magic 4/4"}));
  EXPECT_EQ(observer.verdicts, std::vector<UploadVerdict>{UploadVerdict::verified});
}

// The dots are an observer of their own: without them standard output
// carries only what went wrong, and every other observer sees the same
// upload, a block begun for each dot.
TEST(Upload, DotsComeFromTheirObserverAlone) {
  using Phase = UploadPhase;
  struct {
    const char* name;
    receiver::FaultPlan faults;
    std::string with_dots;
    std::string without_dots;
    std::vector<Phase> blocks;
  } cases[] = {
      {"sound", {}, "\nUpload  ...\nPruefen ...", "",
       {Phase::write, Phase::write, Phase::write, Phase::verify, Phase::verify, Phase::verify}},
      {"silent receiver", plan({fault(receiver::FaultKind::mute_read, std::nullopt, receiver::kAlways)}),
       "\nUpload  .\nKommunikationsfehler!\n", "\nKommunikationsfehler!\n", {Phase::write}},
      {"block that never verifies", plan({fault(receiver::FaultKind::damage_write, 0x9C002000u, receiver::kAlways)}),
       "\nUpload  ...\nPruefen ..\nFehler beim Daten-Upload auf Block 9C002000 !",
       "\nFehler beim Daten-Upload auf Block 9C002000 !",
       {Phase::write, Phase::write, Phase::write, Phase::verify, Phase::verify}},
  };
  for (auto& c : cases) {
    std::vector<std::string> steps[2];
    for (const bool dots_shown : {true, false}) {
      UploadRun run(c.faults);
      run.dots_shown = dots_shown;
      RecordingObserver observer;
      UploadOptions options;
      options.observers = {&observer};
      run.upload(image_of(2 * 8192 + 10), options);
      EXPECT_EQ(run.console.out_text, dots_shown ? c.with_dots : c.without_dots) << c.name;
      EXPECT_EQ(run.console.err_text, "") << c.name;
      EXPECT_EQ(observer.blocks, c.blocks) << c.name;
      steps[dots_shown] = observer.steps;
    }
    EXPECT_EQ(steps[0], steps[1]) << c.name;
  }
}

TEST(Upload, PortThatCannotBeOpened) {
  int asked = 0;
  PortOpener refuse = [&](int number, std::string* reason) -> std::unique_ptr<SerialPort> {
    asked = number;
    *reason = "Ger\xE4t /dev/ttyS1 nicht vorhanden";
    return nullptr;
  };
  CaptureConsole console;
  RecordingObserver observer;
  UploadOptions options;
  options.observers = {&observer};
  const UploadOutcome outcome = upload_image(image_of(100), 2, refuse, console, options);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(console.out_text, "\nFehler: Kann COM-Port nicht oeffnen!");
  EXPECT_EQ(console.err_text, "\nGer\xE4t /dev/ttyS1 nicht vorhanden\n");
  EXPECT_EQ(outcome.verdict, UploadVerdict::port_unavailable);
  EXPECT_EQ(observer.verdicts, std::vector<UploadVerdict>{UploadVerdict::port_unavailable});
}

}  // namespace
}  // namespace korvan
