#pragma once
// Passes an image file through korvan-inspect, the independent reader of the
// image layout, so that every image a whole-process test produces is also
// checked against every rule of the format.

#include <gtest/gtest.h>

#include <string>

namespace korvan::testing {

// Success when the file at `path` is a valid image without a warning (a
// content oddity); otherwise a failure
// with the inspector's verdict. Use as EXPECT_TRUE(valid_image(path)).
::testing::AssertionResult valid_image(const std::string& path);

}  // namespace korvan::testing
