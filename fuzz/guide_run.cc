/*
 * Turns one fuzz input into a complete conversion and checks what comes out. The input is split
 * into views, these feed a conversion with its own table, clock, console and guide store, and the
 * result is reduced to plain values that two runs can compare. A broken image ends the process.
 */
#include "guide_run.h"

#include "channels/channel_table.h"
#include "check/image_validator.h"
#include "common/clock.h"
#include "common/console.h"
#include "fuzz_check.h"
#include "check/image_validator.h"

namespace korvan::fuzz {

// The pieces are views into the data, not copies, so the data must outlive the returned input.
GuideInput split_guide_input(std::span<const std::uint8_t> data) {
  const std::vector<std::string_view> pieces = split_input(data, 3);
  GuideInput input;
  if (pieces.size() == 3) {
    // An empty first piece still sets the text, so it is loaded as an empty "sender.txt"; with
    // fewer than two separators it stays unset and nothing is loaded.
    input.sender_text = pieces[0];
    input.first_guide = pieces[1];
    input.second_guide = pieces[2];
  } else {
    input.first_guide = pieces[0];
    if (pieces.size() == 2) input.second_guide = pieces[1];
  }
  return input;
}

GuideRun run_guides(const GuideInput& input, Algorithms algorithms, std::string_view first_name,
                    std::string_view second_name) {
  ChannelTable table;
  if (input.sender_text) table.load_sender_text(*input.sender_text);
  FixedClock clock({2003, 10, 13});
  CaptureConsole console;
  Conversion conversion(table, clock, console, algorithms);
  GuidesInMemory guides;
  const std::string first(first_name);
  // An empty second guide gets an empty name and is not added, which leaves a conversion of one
  // guide.
  const std::string second = input.second_guide.empty() ? std::string() : std::string(second_name);
  guides.add(first, input.first_guide);
  if (!second.empty()) guides.add(second, input.second_guide);

  ConversionResult converted = conversion.convert(guides, first, second, nullptr);
  GuideRun run;
  run.image = std::move(converted.image);
  run.stopped = !converted.stopped_guide.empty();
  // The marker line keeps the two streams apart, so one string comparison covers both.
  run.console = console.out_text + "\n--- standard error ---\n" + console.err_text;
  return run;
}

void require_valid_image(const std::vector<std::uint8_t>& image) {
  if (image.empty()) return;
  const check::ImageCheck check = check::check_image(image);
  // The details are printed first because property_broken does not return.
  if (check.fault) {
    std::fprintf(stderr, "fault at offset %llu: %s\n", static_cast<unsigned long long>(check.fault->offset),
                 check.fault->text.c_str());
    property_broken("the conversion wrote an image with a structural fault");
  }
  // Oddities fail the run just as faults do; the first one found is enough to report.
  if (!check.oddities.empty()) {
    std::fprintf(stderr, "oddity at offset %llu: %s\n",
                 static_cast<unsigned long long>(check.oddities.front().offset), check.oddities.front().text.c_str());
    property_broken("the conversion wrote an image with a content oddity");
  }
}

}  // namespace korvan::fuzz
