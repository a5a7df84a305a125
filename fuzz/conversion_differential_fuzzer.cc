// Both algorithm sets convert the same input: the hash indexes and counted
// group sizes must give the bytes and the console text of the plain
// scanning and sorting.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz_check.h"
#include "guide_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvan;
  const fuzz::GuideInput input = fuzz::split_guide_input({data, size});
  const fuzz::GuideRun fast = fuzz::run_guides(input, Algorithms::fast);
  const fuzz::GuideRun reference = fuzz::run_guides(input, Algorithms::reference);
  if (fast.console != reference.console) {
    std::fprintf(stderr, "fast:\n%s\nreference:\n%s\n", fast.console.c_str(), reference.console.c_str());
    fuzz::property_broken("the algorithm sets print different texts");
  }
  fuzz::require(fast.image == reference.image, "the algorithm sets build different images");
  fuzz::require(fast.stopped == reference.stopped, "the algorithm sets stop at different places");
  fuzz::require_valid_image(fast.image);
  return 0;
}
