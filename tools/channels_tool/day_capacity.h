#pragma once
// How many whole days, counted from today, the image holds for the
// channels of a "sender.txt": found by running the product's conversion of
// the listings with exactly that table, so that the capacity rule decides
// as it will when korvan converts them.

#include <cstdint>
#include <string>
#include <vector>

#include "common/clock.h"
#include "guide/listing_genre.h"

namespace korvan::channels {

struct HeldDays {
  // Whether the image was full before the listings' programmes were all in.
  bool full = false;
  // With a full image: the whole days from today on, and the last of them
  // (a Modified Julian Date; 0 whole days when not even today is whole).
  int whole_days = 0;
  std::int64_t last_whole_day = 0;
  // Whether the image holds `days` whole days: it is not full, or full
  // after the last of them.
  bool holds(int days) const { return !full || whole_days >= days; }
};

class DayCapacity {
 public:
  // `listings` as korvan is given them (one or two, already read once);
  // `genre_file` the "genre.txt" korvan will find beside "sender.txt",
  // whose words decide which programmes share a title record.
  DayCapacity(const Clock& clock, std::vector<std::string> listings, const std::string& genre_file);

  // Converts the listings with the table `sender_text` gives.
  HeldDays held_days(const std::string& sender_text);

 private:
  const Clock& clock_;
  std::vector<std::string> listings_;
  ListingGenreWords genre_words_;
};

}  // namespace korvan::channels
