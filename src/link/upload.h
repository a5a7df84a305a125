#pragma once
// Copies an image into the receiver's memory from DEVICE_BASE on and
// verifies every block, rewriting damaged ones. The image's first four
// bytes (its magic) go out as zeros with block 0 and are written last, once
// every block has verified: until then the copy in the receiver does not
// look like a guide. A magic that never verifies is overwritten with zeros
// and those are checked; where neither comes back, the outcome says so.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/console.h"
#include "link/receiver_memory.h"
#include "link/serial_port.h"

namespace korvan {

// Bytes per block; block i lies at DEVICE_BASE + i * BLOCK_SIZE.
inline constexpr std::size_t BLOCK_SIZE = 8192;
// Checks of one block in the verify pass before it counts as failed.
inline constexpr int VERIFY_ATTEMPTS = 5;
// Bytes of the image's magic, the last write of an upload.
inline constexpr std::size_t kMagicSize = 4;

enum class UploadVerdict {
  verified,           // every block and the magic arrived intact
  port_unavailable,   // the port could not be opened (or the file read)
  connection_failed,  // block 0 did not come back as written (see ReadBackFault)
  block_failed,       // a block never verified; the magic was never sent
  magic_failed,       // the magic never verified; zeros came back in its place
  magic_unconfirmed,  // the magic went out, and neither it nor zeros in its
                      // place came back: the copy may be whole, or not
  interrupted,        // stopped on request between two commands
};

// What the last read-back of a failed check brought.
struct ReadBackFault {
  std::size_t requested = 0;  // bytes asked for
  std::size_t received = 0;   // bytes taken: 0 no answer, fewer short, more long
  // The first address whose byte came back other than it was written, when
  // the answer had the asked length.
  std::optional<std::uint32_t> first_difference;
};

struct UploadOutcome {
  std::size_t image_size = 0;
  UploadVerdict verdict = UploadVerdict::port_unavailable;
  // The block that never verified (DEVICE_BASE for the magic).
  std::uint32_t failed_address = 0;
  // For connection_failed: what block 0's read-back brought.
  ReadBackFault connection_fault = {};

  bool succeeded() const { return verdict == UploadVerdict::verified; }
};

enum class UploadPhase {
  write,   // the write pass, with the connection test
  verify,  // the verify pass
  magic,   // the magic's write and check
};

// Watches an upload, for showing it to the user: its dots, its progress
// line. Every call comes from the uploading thread.
class UploadObserver {
 public:
  virtual ~UploadObserver() = default;
  // At the start of each phase with 0, then after each block with the
  // bytes of the image that phase has done (the magic phase counts its
  // four bytes).
  virtual void progress(UploadPhase /*phase*/, std::size_t /*done*/, std::size_t /*total*/) {}
  // Before each block of the write and the verify pass goes out or is
  // checked, once no stop was asked for there; an empty image has one
  // empty block. The magic's step has none.
  virtual void block_begins(UploadPhase /*phase*/) {}
  // Once, with the result, before the port is released.
  virtual void finished(const UploadOutcome& /*outcome*/) {}
};

struct UploadOptions {
  // Each call goes to them in this order; none: nobody watches.
  std::vector<UploadObserver*> observers;
  // Asked before every command; true stops the upload there. Not asked
  // once the magic's step has begun. Default: a signal arrived (and a
  // second signal, which ends the process at once, says from the magic's
  // step on that the receiver's copy is unknown).
  std::function<bool()> stop_requested;
};

// Uploads the image bytes given. The port is opened first; what went
// wrong goes to `console`, and everything else the user sees of the upload
// comes from the observers.
UploadOutcome upload_image(std::span<const std::uint8_t> image, std::int16_t port_number,
                           const PortOpener& open_port, Console& console, const UploadOptions& options = {});

// The exit status of a run that ends with this upload: 0, 1, or the status
// of an interrupted run.
int upload_exit_status(const UploadOutcome& outcome);

}  // namespace korvan
