#pragma once
// Passes an image file through korvan-inspect, the independent reader of the
// image layout, so that every image a whole-process test produces is also
// checked against every rule of the format.

#include <source_location>
#include <string>

namespace korvan::testing {

// Adds a test failure, at the caller's line, with the inspector's verdict
// when the file at `path` is not a sound image.
void expect_valid_image(const std::string& path, std::source_location where = std::source_location::current());

}  // namespace korvan::testing
