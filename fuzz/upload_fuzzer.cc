// The upload over the scripted port against a receiver whose answers the
// input decides: intact, damaged, cut short, lengthened, dropped or late
// (also far beyond the host's patience), and writes that the receiver
// stores damaged; the input may also ask the upload to stop, and end the
// receiver's life, or silence it, after any command. The upload must end
// within bounded virtual time, may report success only when the receiver
// holds the image exactly, and must not leave the image's magic in the
// receiver otherwise, unless it says that the receiver's copy is unknown.
// A failed connection test keeps a description of block 0's read-back that
// fits the block.
//
// Input: two bytes for the image's size, one for the question to the stop
// request that says yes (0: none), one for the receiver's end (0: none;
// else bits 0-6 the commands it still handles, bit 7 set: it is switched
// off and answers on their way are lost, clear: the line goes silent and
// they still come), then three bytes per read answer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/console.h"
#include "fuzz_check.h"
#include "link/receiver_memory.h"
#include "link/scripted_port.h"
#include "link/upload.h"
#include "receiver/receiver_protocol.h"

namespace korvan::fuzz {
namespace {

using Micros = ScriptedPort::Micros;
// Images are small, or one or two blocks give or take a few bytes (a block
// exactly, a short last block): every path of the upload, at a fraction of
// the bytes on the line that large images would cost.
constexpr std::size_t kSmallImageSizes = 512;
constexpr std::size_t kBlockImageSmallest = BLOCK_SIZE - 32;
constexpr std::size_t kBlockImageSizes = BLOCK_SIZE + 64;
constexpr std::size_t kMemorySize = 3 * BLOCK_SIZE;
// Far more than an upload of two blocks with every check failing takes.
constexpr Micros kVirtualTimeBound = Micros{3600} * 1000 * 1000;

std::size_t image_size_for(std::uint8_t high, std::uint8_t low) {
  const std::size_t choice = std::size_t{high & 0x7Fu} << 8 | low;
  if ((high & 0x80) == 0) return 1 + choice % kSmallImageSizes;
  return kBlockImageSmallest + choice % kBlockImageSizes;
}

// The input, read a byte at a time; zeros once it is used up, which is a
// receiver that answers every read intact and at once.
class Script {
 public:
  explicit Script(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t next() { return position_ < bytes_.size() ? bytes_[position_++] : 0; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// The receiver's protocol on the scripted port; every read answer goes
// through the script.
class ScriptedReceiver {
 public:
  ScriptedReceiver(ScriptedPort& port, Script& script, std::uint8_t end)
      : port_(port),
        script_(script),
        protocol_(DEVICE_BASE, kMemorySize),
        commands_left_(end & 0x7F),
        switched_off_((end & 0x80) != 0),
        ended_(end == 0x80) {
    port.on_byte = [this](std::uint8_t byte) { take(byte); };
  }
  const std::vector<std::uint8_t>& memory() const { return protocol_.memory(); }

 private:
  void take(std::uint8_t byte) {
    if (ended_) return;
    protocol_.feed(std::span(&byte, 1), answers_);
    for (receiver::Answer& answer : answers_) react(answer.bytes);
    answers_.clear();
    if (write_.left > 0) {
      if (--write_.left == 0) {
        stored(write_);
        handled();
      }
    } else if (byte == '\r') {
      write_ = write_of(protocol_.commands().back());
      if (write_.left == 0) handled();  // a read, answered above
    }
  }

  // One more command done: a write once its data is stored.
  void handled() {
    if (commands_left_ == 0 || --commands_left_ > 0) return;
    ended_ = true;
    if (switched_off_) port_.lose_input_to_come();
  }

  // One reaction byte: bits 0-2 the kind, bits 3-7 with a second byte the
  // lateness; a third byte says where or how much.
  void react(std::vector<std::uint8_t>& answer) {
    const std::uint8_t kind = script_.next();
    const Micros delay = 500 + Micros{kind >> 3} * Micros{script_.next()} * 1000;
    const std::uint8_t where = script_.next();
    const std::size_t at = answer.empty() ? 0 : (where * 131u) % answer.size();
    switch (kind & 7) {
      case 1:  // damaged on the line
        if (!answer.empty()) answer[at] ^= static_cast<std::uint8_t>(where | 1);
        break;
      case 2:  // the next block written is stored damaged
        damage_next_write_ = where;
        break;
      case 3:  // cut short
        answer.resize(at);
        break;
      case 4:  // surplus bytes behind it
        answer.insert(answer.end(), where % 40, static_cast<std::uint8_t>(where));
        break;
      case 5:  // no answer
        return;
      default:
        break;
    }
    port_.deliver(answer, port_.now() + delay, (kind & 0x40) ? ScriptedPort::kByteTimeUs : 0);
  }

  struct Write {
    std::uint32_t start = 0;
    std::uint32_t left = 0;  // data bytes still to come
    std::uint32_t length = 0;
  };

  // A write command, "ssssssss-eeeeeeeeu", is followed by its data.
  static Write write_of(const std::string& command) {
    if (command.size() != 18 || command[17] != 'u') return {};
    const auto start = static_cast<std::uint32_t>(std::stoul(command.substr(0, 8), nullptr, 16));
    const auto end = static_cast<std::uint32_t>(std::stoul(command.substr(9, 8), nullptr, 16));
    if (end < start) return {};
    return {start, end - start, end - start};
  }

  // Memory changes only when something is written: damage asked for
  // strikes the next write once its data is stored. (Damage at any other
  // time would be a change no read-back before it can see.)
  void stored(const Write& write) {
    if (!damage_next_write_) return;
    const std::size_t index = write.start - DEVICE_BASE + (*damage_next_write_ * 131u) % write.length;
    damage_next_write_.reset();
    if (index < kMemorySize) protocol_.memory()[index] ^= 0x5A;
  }

  ScriptedPort& port_;
  Script& script_;
  receiver::ReceiverProtocol protocol_;
  std::vector<receiver::Answer> answers_;  // kept, as it is asked for every byte
  Write write_;
  std::optional<std::uint8_t> damage_next_write_;
  int commands_left_;  // 0: no end
  bool switched_off_;
  bool ended_;         // nothing more is taken or answered
};

}  // namespace
}  // namespace korvan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvan;
  if (size < 3) return 0;
  const std::size_t image_size = fuzz::image_size_for(data[0], data[1]);
  const int stop_at_question = data[2];
  const std::uint8_t receiver_end = size > 3 ? data[3] : 0;
  std::vector<std::uint8_t> image(image_size);
  for (std::size_t i = 0; i < image_size; ++i) image[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 8));
  const char magic[] = "Info";
  std::copy_n(magic, std::min<std::size_t>(image_size, 4), image.begin());

  fuzz::Script script(std::span(data, size).subspan(std::min<std::size_t>(size, 4)));
  ScriptedPort port;
  port.keeps_line = false;
  fuzz::ScriptedReceiver receiver(port, script, receiver_end);
  CaptureConsole console;
  UploadOptions options;
  int questions = 0;
  options.stop_requested = [&] { return ++questions == stop_at_question; };
  const UploadOutcome outcome =
      upload_image(image, 1, [&port](int, std::string*) { return port.lend(); }, console, options);

  fuzz::require(port.now() < fuzz::kVirtualTimeBound, "the upload ran past its time bound");
  fuzz::require(port.closed(), "the port was not released");
  const std::vector<std::uint8_t>& memory = receiver.memory();
  if (outcome.succeeded()) {
    fuzz::require(std::equal(image.begin(), image.end(), memory.begin()),
                  "success reported, but the receiver holds something else");
  } else if (outcome.verdict != UploadVerdict::magic_unconfirmed) {
    const auto magic_end = image.begin() + static_cast<std::ptrdiff_t>(std::min(image_size, kMagicSize));
    fuzz::require(!std::equal(image.begin(), magic_end, memory.begin()),
                  "the upload failed, but the receiver holds the magic");
  }
  if (outcome.verdict == UploadVerdict::connection_failed) {
    const ReadBackFault& fault = outcome.connection_fault;
    fuzz::require(fault.requested == std::min(image_size, BLOCK_SIZE), "the connection test asked for another length");
    fuzz::require(fault.received != fault.requested ||
                      (fault.first_difference && *fault.first_difference >= DEVICE_BASE &&
                       *fault.first_difference - DEVICE_BASE < fault.requested),
                  "a read-back of the asked length without a difference inside the block");
    fuzz::require(fault.received == fault.requested || !fault.first_difference,
                  "a difference named in a read-back of another length");
  }
  return 0;
}
