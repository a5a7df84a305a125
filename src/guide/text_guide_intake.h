#pragma once
// The intake of guide text: Movieguide keyword files and TVgenial day
// exports, read line by line. A Movieguide block (channel line with its
// air times, title, episode, format and cast lines, then the description)
// or a TVgenial programme line with its description becomes one finished
// programme, which goes to the commit. A file whose first line begins with
// "TVgenial " is read as a TVgenial export.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_table.h"
#include "common/console.h"
#include "guide/calendar.h"
#include "guide/line_reader.h"
#include "guide/programme_commit.h"
#include "guide/programme_draft.h"
#include "guide/tvgenial_lines.h"
#include "guide/unknown_channels.h"
#include "guide/utf8_clue.h"

namespace korvan {

// What the guide text told about why it may have given no event.
struct TextGuideClues {
  long channel_lines = 0;  // lines that named a channel of the table
  long past_programmes = 0;  // programmes with an air time before today
  Utf8Clue utf8;
};

class TextGuideIntake {
 public:
  TextGuideIntake(const ChannelTable& table, Console& console, ProgrammeCommit& commit,
                  UnknownChannels& unknown_channels, Algorithms algorithms);

  // Starts a run at `today`: forgets the programme being read, the TVgenial
  // date and the clues. A programme block may go on from one file into the
  // next, so only this clears them.
  void begin(const Today& today);
  // Reads one guide; false when the image's capacity stopped the reading.
  bool read(LineReader& reader);

  // The line at which the image's capacity stopped the reading, 0 when
  // it did not.
  long capacity_stop_line() const { return capacity_stop_line_; }
  const TextGuideClues& clues() const { return clues_; }
  const ProgrammeDraft& draft() const { return draft_; }

 private:
  // `row_number`: the table row that begins the line, kNoRow for none (and
  // for every TVgenial line).
  Capacity handle_line(int row_number, std::string_view line);
  Capacity read_description();
  // The air times of the programme from today on, as the image holds
  // them (at most one for each item of its line).
  void collect_air_times();

  const ChannelTable& table_;
  Console& console_;
  ProgrammeCommit& commit_;
  UnknownChannels& unknown_channels_;
  const Algorithms algorithms_;

  Today today_;
  YearDayNumbers day_numbers_;
  ProgrammeDraft draft_;
  TvgenialState tvgenial_;
  std::vector<AirSlot> air_times_;
  TextGuideClues clues_;
  long capacity_stop_line_ = 0;
  LineReader* current_ = nullptr;
  bool tvgenial_mode_ = false;
};

}  // namespace korvan
