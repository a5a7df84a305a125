// Arbitrary XMLTV listings (and sender.txt) through the program's course:
// no crash, no sanitizer report, no hang, and an image the validator
// accepts. The input's pieces are split as for the guide target; a piece
// that does not look like a listing is read as guide text, as the program
// would.

#include <cstddef>
#include <cstdint>

#include "guide_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvan;
  const fuzz::GuideRun run =
      fuzz::run_guides(fuzz::split_guide_input({data, size}), Algorithms::fast, "erste.xml", "zweite.xml");
  fuzz::require_valid_image(run.image);
  return 0;
}
