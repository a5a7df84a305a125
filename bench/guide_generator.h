#pragma once
// Writes large, realistic guide files for the converter: Movieguide keyword
// files and TVgenial day exports, with programmes repeated across channels
// and days, descriptions of realistic length and air-time lists of up to
// several hundred items. The same options and seed always give the same
// bytes, and a guide cut short by a smaller limit is a prefix of a longer one
// (the first N programmes do not depend on how many follow).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "capacity_model.h"
#include "channels/channel_table.h"
#include "civil_date.h"

namespace korvan::bench {

enum class GuideFormat { kMovieguide, kTvgenial };

struct GuideOptions {
  GuideFormat format = GuideFormat::kMovieguide;
  std::uint64_t seed = 1;
  // Every air time lies on one of the `days` days from `start` on.
  CivilDate start;
  int days = 31;
  // Limits; the first one reached ends the guide. 0 means none.
  long programmes = 0;
  long bytes = 0;
  // End with the first programme that the conversion refuses for lack of
  // room in the image, followed by `beyond` more programmes.
  bool fill = false;
  long beyond = 0;
  // Chance in percent that a programme repeats an earlier one; -1 takes the
  // format's default.
  int repeat_percent = -1;
  bool crlf = true;
};

struct GuideStats {
  long programmes = 0;  // Movieguide blocks or TVgenial programme lines
  long bytes = 0;
  int days_listed = 0;  // TVgenial date headers written
  // What a conversion on the start date makes of the programmes it reads:
  long events = 0;
  long titles = 0;  // title records
  long repeats = 0;
  long index_size = 0;
  long title_pool_length = 0;
  // Programme number (from 1) that the conversion refuses; 0 when none.
  long refused_programme = 0;
};

// Empty when the options can be generated, else the reason why not.
std::string check_guide_options(const GuideOptions& options);

// Generates the guide and hands its bytes to `write` in pieces.
GuideStats generate_guide(const GuideOptions& options, const ChannelTable& channels,
                          const std::function<void(std::string_view)>& write);

}  // namespace korvan::bench
