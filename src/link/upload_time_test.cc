#include "link/upload_time.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(UploadTime, LineTimeOfBothPassesDominatesLargeImages) {
  // Each byte crosses the line twice: written, then read back.
  const double line_seconds_per_byte = 2 * 10.0 / 115200;
  const double megabyte = expected_upload_seconds(1 << 20);
  EXPECT_GT(megabyte, line_seconds_per_byte * (1 << 20));
  EXPECT_LT(megabyte, 1.1 * line_seconds_per_byte * (1 << 20));
  // An empty image still opens the port and tests the line once.
  EXPECT_GT(expected_upload_seconds(0), 0.1);
  EXPECT_LT(expected_upload_seconds(0), 0.2);
  EXPECT_LT(expected_upload_seconds(8192), expected_upload_seconds(8193));
}

}  // namespace
}  // namespace korvan
