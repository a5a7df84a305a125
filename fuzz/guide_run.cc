#include "guide_run.h"

#include "channels/channel_table.h"
#include "check/image_validator.h"
#include "common/clock.h"
#include "common/console.h"
#include "fuzz_check.h"
#include "guide/line_reader.h"
#include "image/byte_layout.h"

namespace korvan::fuzz {

GuideInput split_guide_input(std::span<const std::uint8_t> data) {
  const std::vector<std::string_view> pieces = split_input(data, 3);
  GuideInput input;
  if (pieces.size() == 3) {
    input.sender_text = pieces[0];
    input.first_guide = pieces[1];
    input.second_guide = pieces[2];
  } else {
    input.first_guide = pieces[0];
    if (pieces.size() == 2) input.second_guide = pieces[1];
  }
  return input;
}

GuideRun run_guides(const GuideInput& input, Algorithms algorithms) {
  ChannelTable table;
  if (input.sender_text) table.load_sender_text(*input.sender_text);
  FixedClock clock({2003, 10, 13});
  CaptureConsole console;
  Conversion conversion(table, clock, console, algorithms);
  conversion.begin();

  GuideRun run;
  std::string stopped_guide;
  LineReader first(input.first_guide);
  if (!conversion.read_guide(first)) {
    run.stopped = true;
    stopped_guide = "erste.txt";
  } else if (!input.second_guide.empty()) {
    LineReader second(input.second_guide);
    if (!conversion.read_guide(second)) {
      run.stopped = true;
      stopped_guide = "zweite.txt";
    }
  }
  const std::int32_t events = conversion.stores().event_count;
  const ComposedImage image = conversion.compose_and_report(stopped_guide);
  if (events > 0) {
    run.image.assign(image.first_part, image.first_part + image.first_part_size);
    run.image.insert(run.image.end(), image.descriptions,
                     image.descriptions + image.description_size + kDescriptionTerminatorSize);
  }
  run.console = console.out_text + "\n--- standard error ---\n" + console.err_text;
  return run;
}

void require_valid_image(const std::vector<std::uint8_t>& image) {
  if (image.empty()) return;
  const check::ImageCheck check = check::check_image(image);
  if (check.fault) {
    std::fprintf(stderr, "fault at offset %llu: %s\n", static_cast<unsigned long long>(check.fault->offset),
                 check.fault->text.c_str());
    property_broken("the conversion wrote an image with a structural fault");
  }
  if (!check.oddities.empty()) {
    std::fprintf(stderr, "oddity at offset %llu: %s\n",
                 static_cast<unsigned long long>(check.oddities.front().offset), check.oddities.front().text.c_str());
    property_broken("the conversion wrote an image with a content oddity");
  }
}

}  // namespace korvan::fuzz
