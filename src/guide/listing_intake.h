#pragma once
// The intake of XMLTV listings: the reader hands on each programme, the
// channel mapping finds its table row, the start becomes a local day and
// clock time, and the schedule holds what the image can take. Once every
// listing before a text guide (or the run's end) is read, the held
// programmes go to the commit in the order of their start instants, in
// whole days: a day that does not fit entirely is taken back, unless it is
// the first.

#include <cstdint>
#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "common/byte_source.h"
#include "common/clock.h"
#include "guide/categories_without_genre.h"
#include "guide/listing_genre.h"
#include "guide/listing_programme.h"
#include "guide/listing_schedule.h"
#include "guide/programme_commit.h"
#include "guide/unknown_channels.h"
#include "guide/xmltv_reader.h"

namespace korvan {

// How the commit of held listing programmes ended.
struct ListingCommitEnd {
  bool image_full = false;
  // With a full image: whether whole days were kept (the stop came on a
  // later day than the first, which was taken back); the last day kept or
  // the day held in part, as Modified Julian Dates.
  bool whole_days = false;
  std::int64_t last_whole_day = 0;
  std::int64_t part_day = 0;
};

// What the listings left out or made up, for the report after the summary.
struct ListingLeftOut {
  long unreadable_times = 0;
  long empty_titles = 0;
  std::vector<std::string> read_as_utc;  // listings whose times name no zone
  // Programmes committed whose listing told no duration.
  DerivedDurations derived_durations;
  CategoriesWithoutGenre categories_without_genre;
};

// What the listings told about why they may have given no event.
struct ListingClues {
  long channel_programmes = 0;  // programmes of a channel the table knows
  long past_programmes = 0;     // of those, starting before today
};

class ListingIntake {
 public:
  ListingIntake(const ChannelTable& table, const Clock& clock, UnknownChannels& unknown_channels);

  // The words that give categories their genre; the built-in ones unless
  // set. They must outlive the intake.
  void use_genre_words(const ListingGenreWords& words) { genre_words_ = &words; }
  // Starts a run at `today` (a Modified Julian Date).
  void begin(std::int64_t today);
  // Reads one listing and holds its programmes; false when it is refused,
  // with `error` set (the run must then end without an image).
  bool read(ByteSource& input, const std::string& name, XmltvError* error);
  bool holds_programmes() const { return held_; }
  // Whether programmes of this local day can still be held.
  bool takes_day(std::int32_t day) const { return schedule_.takes_day(day); }
  // Another intake tells that about `programmes` will be held now.
  void expect(std::size_t programmes) { schedule_.expect(programmes); }
  // Holds a programme of another intake (its channel row, start and texts
  // set) like one of a listing; one with an empty title is left out.
  void hold(ListingProgramme programme, std::string_view description);
  // The same for a programme with its description in it.
  void hold_described(ListingProgramme programme);
  // Commits the held programmes and empties the schedule.
  ListingCommitEnd commit(ProgrammeCommit& commit);

  const ListingLeftOut& left_out() const { return left_out_; }
  const ListingClues& clues() const { return clues_; }

 private:
  class Collector;
  XmltvParts begin_programme(const XmltvProgramme& heading);
  void take_programme(const XmltvProgramme& programme);

  const ChannelTable& table_;
  HourlyZone zone_;  // the clock's
  UnknownChannels& unknown_channels_;
  std::int64_t today_ = 0;
  ListingChannels channels_;
  ListingSchedule schedule_;
  // The programme being read: what its start tag told.
  struct Draft {
    int row = kNoRow;
    bool readable = false;
    bool without_zone = false;
    ListingProgramme programme;
  };
  Draft draft_;
  ProgrammeState state_;  // the programme being committed
  bool without_zone_ = false;
  bool held_ = false;
  ListingLeftOut left_out_;
  ListingClues clues_;
  const ListingGenreWords* genre_words_ = &ListingGenreWords::built_in();
};

}  // namespace korvan
