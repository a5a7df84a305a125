// Arbitrary XMLTV listings (and sender.txt) through the listing reader and
// the commit: no crash, no sanitizer report, no hang, and an image the
// validator accepts. The input's pieces are split as for the guide target.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "channels/channel_table.h"
#include "common/clock.h"
#include "common/console.h"
#include "guide/conversion.h"
#include "guide/line_reader.h"
#include "guide_run.h"
#include "image/byte_layout.h"

namespace {

class MemorySource final : public korvan::ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(char* out, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size());
    std::copy_n(bytes_.data(), n, out);
    bytes_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvan;
  const fuzz::GuideInput input = fuzz::split_guide_input({data, size});
  ChannelTable table;
  if (input.sender_text) table.load_sender_text(*input.sender_text);
  FixedClock clock({2003, 10, 13});
  CaptureConsole console;
  Conversion conversion(table, clock, console, Algorithms::fast);
  conversion.begin();

  MemorySource first(input.first_guide);
  if (!conversion.read_listing(first, "erste.xml")) return 0;
  if (!input.second_guide.empty()) {
    MemorySource second(input.second_guide);
    if (!conversion.read_listing(second, "zweite.xml")) return 0;
  }
  conversion.commit_listings();
  const std::int32_t events = conversion.stores().event_count;
  const ComposedImage image = conversion.compose_and_report();
  if (events == 0) return 0;
  std::vector<std::uint8_t> bytes(image.first_part, image.first_part + image.first_part_size);
  bytes.insert(bytes.end(), image.descriptions,
               image.descriptions + image.description_size + kDescriptionTerminatorSize);
  fuzz::require_valid_image(bytes);
  return 0;
}
