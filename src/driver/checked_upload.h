#pragma once
// Uploads an image file only when it passes the image check: the file is
// read into memory and checked before the port is opened, and exactly the
// checked bytes are sent, so another run replacing the file meanwhile
// changes nothing. A structural fault refuses the upload; content oddities
// are warnings and the upload goes on.

#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"
#include "link/serial_port.h"
#include "link/upload.h"

namespace korvan {

// Returns the run's exit status.
int upload_checked_image(const std::string& path, std::int16_t port_number, const PortOpener& open_port,
                         Console& console, const UploadOptions& options = {});

// The same for the bytes of an image already in memory, named `path` in
// messages.
int upload_checked_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::int16_t port_number,
                         const PortOpener& open_port, Console& console, const UploadOptions& options = {});

}  // namespace korvan
