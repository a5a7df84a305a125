// The image checker and korvan-inspect's listing on arbitrary bytes: no
// read outside the image, whatever it holds, and a listing of everything
// it accepts.

#include <cstddef>
#include <cstdint>
#include <span>

#include "channels/channel_table.h"
#include "check/image_validator.h"
#include "common/console.h"
#include "fuzz_check.h"
#include "inspect/image_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvan;
  const std::span<const std::uint8_t> bytes(data, size);
  const check::ImageCheck check = check::check_image(bytes);
  CaptureConsole console;
  for (const check::Finding& oddity : check.oddities) {
    fuzz::require(oddity.offset < size, "an oddity is named beyond the end of the image");
  }
  if (check.fault) {
    fuzz::require(check.fault->offset <= size, "a fault is named beyond the end of the image");
    inspect::print_byte_context(bytes, check.fault->offset, console);
  } else {
    inspect::print_listing(check.contents, ChannelTable(), console);
  }
  return 0;
}
