// A whole conversion of arbitrary guide files (and sender.txt) with the
// fast algorithms: no crash, no sanitizer report, no hang, and an image the
// validator accepts.

#include <cstddef>
#include <cstdint>

#include "guide_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvan;
  const fuzz::GuideRun run = fuzz::run_guides(fuzz::split_guide_input({data, size}), Algorithms::fast);
  fuzz::require_valid_image(run.image);
  return 0;
}
