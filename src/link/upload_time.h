#pragma once
// How long an upload takes on a real line when every block verifies at the
// first check: the protocol's pauses, the line time of every byte at
// BAUD_RATE, and the polls that wait for each read-back.

#include <cstddef>

namespace korvan {

double expected_upload_seconds(std::size_t image_size);

}  // namespace korvan
