#include "link/upload.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/interrupt.h"
#include "link/memory_protocol.h"
#include "link/receiver_memory.h"

namespace korvan {
namespace {

std::uint32_t block_address(std::size_t index) {
  return DEVICE_BASE + static_cast<std::uint32_t>(index * BLOCK_SIZE);
}

// Passes every call on to the observers of the options, in their order.
class Observers final : public UploadObserver {
 public:
  explicit Observers(const std::vector<UploadObserver*>& observers) : observers_(observers) {}
  void progress(UploadPhase phase, std::size_t done, std::size_t total) override {
    for (UploadObserver* observer : observers_) observer->progress(phase, done, total);
  }
  void block_begins(UploadPhase phase) override {
    for (UploadObserver* observer : observers_) observer->block_begins(phase);
  }
  void finished(const UploadOutcome& outcome) override {
    for (UploadObserver* observer : observers_) observer->finished(outcome);
  }

 private:
  const std::vector<UploadObserver*>& observers_;
};

// Both passes and the magic's step of one upload over an open link.
class BlockUploader {
 public:
  BlockUploader(MemoryProtocol& link, std::span<const std::uint8_t> image, Console& console,
                UploadObserver& observer, std::function<bool()> stop_requested)
      : link_(link),
        image_(image),
        console_(console),
        observer_(observer),
        stop_requested_(std::move(stop_requested)),
        first_block_(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(std::min(image.size(), BLOCK_SIZE))),
        read_back_(BLOCK_SIZE + READ_SLACK) {
    std::fill_n(first_block_.begin(), std::min(first_block_.size(), kMagicSize), std::uint8_t{0});
  }

  UploadOutcome run() {
    UploadOutcome outcome{image_.size(), UploadVerdict::verified, 0, {}};
    if (!write_pass()) {
      outcome.verdict = stopped_ ? UploadVerdict::interrupted : UploadVerdict::connection_failed;
      if (!stopped_) outcome.connection_fault = last_fault_;
    } else if (!verify_pass()) {
      outcome.verdict = stopped_ ? UploadVerdict::interrupted : UploadVerdict::block_failed;
      outcome.failed_address = failed_address_;
    } else {
      outcome.verdict = magic_step();
      outcome.failed_address = failed_address_;
    }
    return outcome;
  }

 private:
  // Writes every block, block 0 without its magic; block 0 is read back at
  // once to test the line. False when that test failed or a stop came.
  bool write_pass() {
    observer_.progress(UploadPhase::write, 0, image_.size());
    for (std::size_t index = 0;; ++index) {
      if (stopping()) return false;
      observer_.block_begins(UploadPhase::write);
      const std::span<const std::uint8_t> data = expected_block(index);
      const std::uint32_t address = block_address(index);
      if (!data.empty() && !write(data, address)) return false;
      if (index == 0 && !block_intact(data, address)) {
        if (!stopped_) console_.out("\nKommunikationsfehler!\n");
        return false;
      }
      observer_.progress(UploadPhase::write, index * BLOCK_SIZE + data.size(), image_.size());
      if (data.size() != BLOCK_SIZE) return true;
    }
  }

  // Reads every block back and rewrites damaged ones; ends at the first
  // block that fails every check.
  bool verify_pass() {
    observer_.progress(UploadPhase::verify, 0, image_.size());
    for (std::size_t index = 0;; ++index) {
      if (stopping()) return false;
      observer_.block_begins(UploadPhase::verify);
      const std::span<const std::uint8_t> data = expected_block(index);
      const std::uint32_t address = block_address(index);
      if (!data.empty() && !verify_block(data, address)) {
        if (!stopped_) report_failed_block(address);
        return false;
      }
      observer_.progress(UploadPhase::verify, index * BLOCK_SIZE + data.size(), image_.size());
      if (data.size() != BLOCK_SIZE) return true;
    }
  }

  // Writes the magic and checks it like a block. A stop is no longer
  // looked at: the step is short, and its outcome is what the receiver
  // holds. A magic that never verifies is overwritten with zeros, checked
  // in turn: only what comes back tells whether the receiver holds a guide.
  UploadVerdict magic_step() {
    if (image_.empty()) return UploadVerdict::verified;
    if (stopping()) return UploadVerdict::interrupted;
    magic_begun_ = true;
    const std::span<const std::uint8_t> magic = image_.first(std::min(image_.size(), kMagicSize));
    observer_.progress(UploadPhase::magic, 0, magic.size());
    link_.write_block(magic, DEVICE_BASE);
    if (verify_block(magic, DEVICE_BASE)) {
      observer_.progress(UploadPhase::magic, magic.size(), magic.size());
      return UploadVerdict::verified;
    }
    print_failed_block(DEVICE_BASE);
    const std::uint8_t zeros[kMagicSize] = {};
    link_.write_block(zeros, DEVICE_BASE);
    return verify_block(zeros, DEVICE_BASE) ? UploadVerdict::magic_failed : UploadVerdict::magic_unconfirmed;
  }

  // Block 0 goes out with zeros in place of the magic.
  std::span<const std::uint8_t> expected_block(std::size_t index) const {
    const std::size_t offset = index * BLOCK_SIZE;
    if (offset >= image_.size()) return {};
    if (index == 0) return first_block_;
    return image_.subspan(offset, std::min(BLOCK_SIZE, image_.size() - offset));
  }

  void print_failed_block(std::uint32_t address) {
    console_.print("\nFehler beim Daten-Upload auf Block %08lX !", static_cast<unsigned long>(address));
    failed_address_ = address;
  }

  // The copy in the receiver must not look like a guide after a failure.
  // Before the magic's step its place holds the zeros that block 0's
  // connection test read back; these only make sure.
  void report_failed_block(std::uint32_t address) {
    print_failed_block(address);
    const std::uint8_t zeros[kMagicSize] = {};
    link_.write_block(zeros, DEVICE_BASE);
  }

  bool stopping() {
    if (!stopped_ && !magic_begun_ && stop_requested_ && stop_requested_()) stopped_ = true;
    return stopped_;
  }

  bool write(std::span<const std::uint8_t> data, std::uint32_t address) {
    if (stopping()) return false;
    link_.write_block(data, address);
    return true;
  }

  std::optional<ReadBack> read(std::uint32_t address, std::size_t n) {
    if (stopping()) return std::nullopt;
    return link_.read_block(read_back_, address, n);
  }

  // Whether the read-back brought `data` from `address`; when not, what it
  // brought is kept for the verdict.
  bool matches(const ReadBack& read_back, std::span<const std::uint8_t> data, std::uint32_t address) {
    last_fault_ = {data.size(), read_back.received, std::nullopt};
    if (read_back.received != data.size()) return false;
    const auto difference = std::mismatch(data.begin(), data.end(), read_back_.begin()).first;
    if (difference == data.end()) return true;
    last_fault_.first_difference = address + static_cast<std::uint32_t>(difference - data.begin());
    return false;
  }

  // One check. One re-read, without a rewrite, forgives a read-back that
  // came short or long; wrong contents are not read again. A matching
  // read-back taken while an earlier answer was owed may be that answer (of
  // this range, but from before a rewrite): it counts only once the owed
  // answer has been waited out and one more read-back agrees.
  bool block_intact(std::span<const std::uint8_t> data, std::uint32_t address) {
    const std::size_t n = data.size();
    std::optional<ReadBack> read_back = read(address, n);
    if (read_back && read_back->received != n) read_back = read(address, n);
    if (!read_back || !matches(*read_back, data, address)) return false;
    if (!read_back->after_owed_answer) return true;
    link_.wait_out_owed_answer();
    read_back = read(address, n);
    return read_back && !read_back->after_owed_answer && matches(*read_back, data, address);
  }

  bool verify_block(std::span<const std::uint8_t> data, std::uint32_t address) {
    for (int attempt = 0; attempt < VERIFY_ATTEMPTS; ++attempt) {
      if (block_intact(data, address)) return true;
      if (!write(data, address)) return false;
    }
    return false;
  }

  MemoryProtocol& link_;
  std::span<const std::uint8_t> image_;
  Console& console_;
  UploadObserver& observer_;
  std::function<bool()> stop_requested_;
  std::vector<std::uint8_t> first_block_;
  std::vector<std::uint8_t> read_back_;
  bool stopped_ = false;
  bool magic_begun_ = false;
  std::uint32_t failed_address_ = 0;
  ReadBackFault last_fault_;
};

UploadOutcome finish(const UploadOutcome& outcome, const std::vector<UploadObserver*>& observers) {
  Observers(observers).finished(outcome);
  return outcome;
}

// Told by a second signal, which ends the process at once, from the
// magic's step on: the magic may have arrived, unchecked, or not.
constexpr const char* kEndedInMagicStep =
    "Upload abgebrochen beim Schreiben und Pr\xFC" "fen der Kennung: die Kopie im Receiver kann vollst\xE4ndig "
    "und g\xFCltig sein oder nicht; bitte erneut hochladen.";

class MagicStepNote final : public UploadObserver {
 public:
  void progress(UploadPhase phase, std::size_t done, std::size_t /*total*/) override {
    if (phase == UploadPhase::magic && done == 0) note_.arm(kEndedInMagicStep);
  }

 private:
  NoteOnInterrupt note_;
};

// Opens the port and drops what arrived before this upload.
std::unique_ptr<SerialPort> open_for_upload(std::int16_t port_number, const PortOpener& open_port,
                                            Console& console) {
  std::string reason;
  std::unique_ptr<SerialPort> port = open_port(port_number, &reason);
  if (!port) {
    console.out("\nFehler: Kann COM-Port nicht oeffnen!");
    if (!reason.empty()) console.err("\n" + reason + "\n");
    return nullptr;
  }
  std::vector<std::uint8_t> stale(BLOCK_SIZE);
  port->take_arrived(stale);
  return port;
}

UploadOutcome upload_over(SerialPort& port, std::span<const std::uint8_t> image, Console& console,
                          const UploadOptions& options) {
  // A signal from here on stops the upload between two commands, so that
  // the receiver is never left inside one.
  std::optional<DeferredInterrupts> deferred;
  std::function<bool()> stop_requested = options.stop_requested;
  std::vector<UploadObserver*> watching = options.observers;
  MagicStepNote magic_note;
  if (!stop_requested) {
    deferred.emplace();
    stop_requested = interrupt_requested;
    watching.push_back(&magic_note);
  }
  Observers observers(watching);
  MemoryProtocol link(port);
  BlockUploader uploader(link, image, console, observers, std::move(stop_requested));
  const UploadOutcome outcome = uploader.run();
  if (outcome.verdict == UploadVerdict::interrupted) {
    console.out("\nUpload abgebrochen - die Kopie im Receiver ist ungueltig, bitte erneut hochladen.\n");
  }
  return finish(outcome, watching);
}

}  // namespace

UploadOutcome upload_image(std::span<const std::uint8_t> image, std::int16_t port_number,
                           const PortOpener& open_port, Console& console, const UploadOptions& options) {
  std::unique_ptr<SerialPort> port = open_for_upload(port_number, open_port, console);
  if (!port) return finish({image.size(), UploadVerdict::port_unavailable, 0, {}}, options.observers);
  return upload_over(*port, image, console, options);
}

int upload_exit_status(const UploadOutcome& outcome) {
  switch (outcome.verdict) {
    case UploadVerdict::verified:
      return 0;
    case UploadVerdict::interrupted:
      return kInterruptedExitStatus;
    default:
      return 1;
  }
}

}  // namespace korvan
