#include "image_check.h"

#include <gtest/gtest.h>

#include "run_process.h"

namespace korvan::testing {

void expect_valid_image(const std::string& path, std::source_location where) {
  const std::string inspect = inspect_path();
  if (inspect.empty()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "korvan-inspect is not built, cannot check " << path;
    return;
  }
  const ProcessResult result = run_process({inspect, "--check", path});
  if (result.exit_status != 0) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "not a sound image (korvan-inspect exit status " << result.exit_status << "):\n"
        << result.out << result.err;
  }
}

}  // namespace korvan::testing
