#pragma once
// TVgenial day exports: date headers ("Montag 13.10."), programme lines
// ("20:15 - 22:00<TAB>ARD<TAB>[column<TAB>]Title") each followed by a
// description line, from which genre and subtitle are derived.

#include <cstdint>
#include <string>
#include <string_view>

#include "channels/channel_table.h"
#include "guide/programme_draft.h"
#include "guide/tvgenial_genre.h"

namespace korvan {

// The TVgenial part of the state; it survives file boundaries.
struct TvgenialState {
  std::int16_t header_day = 0;
  std::int16_t header_month = 0;
  std::int16_t start_hour = 0;
  std::int16_t start_minute = 0;
  // The channel name last looked up, in which table, and the row it named:
  // an export lists the programmes of a channel one after the other, which
  // then take the row without a search.
  const ChannelTable* looked_up_in = nullptr;
  std::string looked_up_name;
  int looked_up_row = kNoRow;
};

// A date header line: sets the header date and returns true.
bool parse_date_header(std::string_view line, TvgenialState& state);

// Where a programme line's parts lie, or nothing for a line that is none.
struct ProgrammeLine {
  std::int16_t start_hour = 0, start_minute = 0, end_hour = 0, end_minute = 0;
  std::string_view channel;  // trailing blanks removed, at most 254 bytes
  std::string_view title;    // the rest of the line behind the channel (and column)
};
bool split_programme_line(std::string_view line, ProgrammeLine* parts);

// One line in TVgenial mode. Returns true for an accepted programme line,
// after which the caller reads the description line.
bool handle_tvgenial_line(std::string_view line, const ChannelTable& table, TvgenialState& state,
                          ProgrammeDraft& draft);

// Derives genre and subtitle of `programme` from the description just read;
// returns the part of the description that the image keeps.
std::string_view split_tvgenial_description(std::string_view description, ProgrammeState& programme,
                                            GenreSearch search = GenreSearch::one_pass);

}  // namespace korvan
