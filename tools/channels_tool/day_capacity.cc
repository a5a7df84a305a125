#include "channels_tool/day_capacity.h"

#include "channels/channel_table.h"
#include "common/console.h"
#include "common/dates.h"
#include "guide/conversion.h"
#include "guide/genre_file.h"

namespace korvan::channels {
namespace {

// The conversion's texts are not what the user asked for here.
class SilentConsole final : public Console {
 public:
  void out(std::string_view) override {}
  void err(std::string_view) override {}
};

}  // namespace

DayCapacity::DayCapacity(const Clock& clock, std::vector<std::string> listings, const std::string& genre_file)
    : clock_(clock), listings_(std::move(listings)) {
  SilentConsole console;
  load_genre_file(genre_file, genre_words_, console);
}

HeldDays DayCapacity::held_days(const std::string& sender_text) {
  ChannelTable table;
  table.load_sender_text(sender_text);
  SilentConsole console;
  // A conversion resolves each listing channel to a row once; a new table
  // needs a new one.
  Conversion conversion(table, clock_, console);
  conversion.use_genre_words(genre_words_);
  GuideFiles files;
  conversion.convert(files, listings_[0], listings_.size() > 1 ? listings_[1] : std::string(), nullptr);
  const ListingCommitEnd& end = conversion.listing_end();
  HeldDays held;
  if (!end.image_full) return held;
  held.full = true;
  if (!end.whole_days) return held;
  const CalendarDate today = clock_.local_date();
  held.last_whole_day = end.last_whole_day;
  held.whole_days = static_cast<int>(end.last_whole_day - modified_julian_date(today.year, today.month, today.day) + 1);
  return held;
}

}  // namespace korvan::channels
