#pragma once
// One whole conversion of guides held in memory, as the fuzz targets run
// it: an optional "sender.txt", a first and a second guide, converted at a
// fixed Today.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "guide/conversion.h"

namespace korvan::fuzz {

struct GuideInput {
  std::optional<std::string_view> sender_text;
  std::string_view first_guide;
  std::string_view second_guide;  // empty: one guide only
};

// The input's pieces between record separators (0x1E): three pieces are
// sender.txt, first and second guide; two are both guides; one is the
// first guide alone.
GuideInput split_guide_input(std::span<const std::uint8_t> data);

struct GuideRun {
  std::string console;               // standard output and standard error
  std::vector<std::uint8_t> image;   // as the file would hold it; empty: none written
  bool stopped = false;              // the capacity ended the reading
};

// Converts through the program's own course at 13 October 2003, the date
// of the worked example; the guides are named as given.
GuideRun run_guides(const GuideInput& input, Algorithms algorithms, std::string_view first_name = "erste.txt",
                    std::string_view second_name = "zweite.txt");

// Every image the conversion writes must be one the validator accepts.
void require_valid_image(const std::vector<std::uint8_t>& image);

}  // namespace korvan::fuzz
