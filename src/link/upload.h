#pragma once
// Copies a file into the receiver's memory from DEVICE_BASE on and verifies
// every block, rewriting damaged ones.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/console.h"
#include "link/serial_port.h"

namespace korvan {

// Bytes per block; block i lies at DEVICE_BASE + i * BLOCK_SIZE.
inline constexpr std::size_t BLOCK_SIZE = 8192;
// Checks of one block in the verify pass before it counts as failed.
inline constexpr int VERIFY_ATTEMPTS = 5;

struct UploadOutcome {
  // The file's size when the procedure ran to its end (also after a block
  // finally failed verification); 0 when the port or the file could not be
  // opened or the connection test failed.
  std::int32_t result = 0;
  // True only when every block arrived and verified intact.
  bool succeeded = false;
};

UploadOutcome upload_image(const std::string& path, std::int16_t port_number,
                           const PortOpener& open_port, Console& console);

}  // namespace korvan
