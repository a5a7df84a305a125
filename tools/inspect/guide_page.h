#pragma once
// korvan-inspect --html: one self-contained HTML5 page of what a sound image
// holds, for a browser: header figures, a day chooser and a grid of the
// chosen day by local time, one row per service, with the details of an
// event on click or focus. The image's texts travel in one JSON object
// whose every '<', '>', '&', U+2028 and U+2029 is a \u escape, and the
// page's script puts them in place through textContent alone. A
// Content-Security-Policy admits nothing but the page's own style and
// script, by their hashes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_table.h"
#include "check/coverage.h"
#include "check/image_validator.h"
#include "common/local_time.h"

namespace korvan::inspect {

struct GuidePageInput {
  std::string file_name;  // shown in the header, as received
  std::uint64_t file_size = 0;
  const check::ImageContents* contents = nullptr;
  const check::ImageCoverage* coverage = nullptr;
  const std::vector<check::Finding>* oddities = nullptr;
};

std::string guide_page(const GuidePageInput& input, const ChannelTable& channels, const LocalZone& zone);

// `text` (UTF-8) as a JSON string with its quotes; '<', '>', '&', U+2028,
// U+2029 and control characters as \u escapes, bytes that are no UTF-8 as
// U+FFFD.
std::string json_string(std::string_view text);

// The day's clock change in the zone, if the clocks change on it: the
// first whole hour of the wall clock under the new offset, and a German
// sentence saying what happens. `hour` is -1 on a day without a change.
struct ClockChange {
  int hour = -1;
  std::string text;
};
ClockChange clock_change_on(std::int64_t mjd, const LocalZone& zone);

}  // namespace korvan::inspect
