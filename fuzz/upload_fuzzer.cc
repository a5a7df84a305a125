// The upload over the scripted port against a receiver whose answers the
// input decides: intact, damaged, cut short, lengthened, dropped or late
// (also far beyond the host's patience), and blocks that the receiver
// stores damaged. The upload must end within bounded virtual time and may
// report success only when the receiver holds the image exactly.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/console.h"
#include "fuzz_check.h"
#include "image/byte_layout.h"
#include "link/scripted_port.h"
#include "link/upload.h"
#include "receiver/receiver_protocol.h"

namespace korvan::fuzz {
namespace {

using Micros = ScriptedPort::Micros;
constexpr std::size_t kMemorySize = 4 * BLOCK_SIZE;
// Far more than an upload of four blocks with every check failing takes.
constexpr Micros kVirtualTimeBound = Micros{3600} * 1000 * 1000;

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
  ScriptedReceiver(ScriptedPort& port, Script& script)
      : port_(port), script_(script), protocol_(DEVICE_BASE, kMemorySize) {
    port.on_byte = [this](std::uint8_t byte) { take(byte); };
  }
  const std::vector<std::uint8_t>& memory() const { return protocol_.memory(); }

 private:
  void take(std::uint8_t byte) {
    std::vector<receiver::Answer> answers;
    protocol_.feed(std::span(&byte, 1), answers);
    for (receiver::Answer& answer : answers) react(answer.bytes);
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
      case 2:  // damaged in the receiver's memory, before the read
        if (!answer.empty()) {
          damage_memory(answer, at);
        }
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

  // The read's command names its start address; the byte at `at` of the
  // answer lies at that address + at.
  void damage_memory(std::vector<std::uint8_t>& answer, std::size_t at) {
    const std::string& command = protocol_.commands().back();
    const std::uint32_t start = static_cast<std::uint32_t>(std::stoul(command.substr(0, 8), nullptr, 16));
    const std::size_t index = start - DEVICE_BASE + at;
    if (index >= kMemorySize) return;
    std::vector<std::uint8_t>& memory = protocol_.memory();
    memory[index] ^= 0x5A;
    answer[at] = memory[index];
  }

  ScriptedPort& port_;
  Script& script_;
  receiver::ReceiverProtocol protocol_;
};

}  // namespace
}  // namespace korvan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvan;
  if (size < 2) return 0;
  // The first two bytes choose the image's size, up to four blocks.
  const std::size_t image_size = 1 + ((std::size_t{data[0]} << 8 | data[1]) * 7) % fuzz::kMemorySize;
  std::vector<std::uint8_t> image(image_size);
  for (std::size_t i = 0; i < image_size; ++i) image[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 8));
  const char magic[] = "Info";
  std::copy_n(magic, std::min<std::size_t>(image_size, 4), image.begin());

  fuzz::Script script(std::span(data + 2, size - 2));
  ScriptedPort port;
  fuzz::ScriptedReceiver receiver(port, script);
  CaptureConsole console;
  UploadOptions options;
  options.stop_requested = [] { return false; };
  const UploadOutcome outcome =
      upload_image(image, 1, [&port](int, std::string*) { return port.lend(); }, console, options);

  fuzz::require(port.now() < fuzz::kVirtualTimeBound, "the upload ran past its time bound");
  fuzz::require(port.closed(), "the port was not released");
  if (outcome.succeeded()) {
    fuzz::require(std::equal(image.begin(), image.end(), receiver.memory().begin()),
                  "success reported, but the receiver holds something else");
  }
  return 0;
}
