#pragma once
// Sound images of any number of blocks, for the upload's whole-process
// tests: one service, one day, events every five minutes, each with a
// title of its own and a long description.

#include <cstddef>
#include <string>

namespace korvan::testing {

// The smallest such image of at least `min_bytes` bytes.
std::string large_image(std::size_t min_bytes);

}  // namespace korvan::testing
