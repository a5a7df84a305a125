/*
 * Runs the inspector once on a file and turns its exit status into a gtest result, with the
 * inspector's own text as the failure message.
 */
#include "image_check.h"

#include "run_process.h"

namespace korvan::testing {

::testing::AssertionResult valid_image(const std::string& path) {
  const std::string inspect = inspect_path();
  // Without the inspector the check fails, so an unchecked image cannot count as valid.
  if (inspect.empty()) {
    return ::testing::AssertionFailure() << "korvan-inspect is not built, cannot check " << path;
  }
  const ProcessResult result = run_process({inspect, "--check", "--strict", path});
  if (result.exit_status != 0) {
    return ::testing::AssertionFailure() << "not a valid image (korvan-inspect exit status "
                                         << result.exit_status << "):\n"
                                         << result.out << result.err;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace korvan::testing
