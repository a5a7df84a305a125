#pragma once
// The table that serves both guide formats: rows 0-4 are the keywords that
// open Movieguide lines, every row from 5 on is a TV channel with the DVB
// identifiers under which the receiver knows it. The row number is a row's
// identity for the rest of the conversion.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvan {

struct ChannelEntry {
  std::string name;  // exact line prefix, normally ending in ": "
  std::uint16_t service_id = 0;
  std::uint16_t transport_stream_id = 0;
  std::uint16_t original_network_id = 0;
  // XMLTV channel ids that name this row, from the fields of its
  // "sender.txt" line behind the original network id.
  std::vector<std::string> xmltv_ids;
};

inline constexpr int kTitleRow = 0;
inline constexpr int kEpisodeRow = 1;
inline constexpr int kCountryRow = 2;
inline constexpr int kFormatRow = 3;
inline constexpr int kCastRow = 4;
inline constexpr int kFirstChannelRow = 5;
// What every lookup of the table returns when no row answers it. Row 0 is
// a keyword row, so "none" is kept apart from every row number.
inline constexpr int kNoRow = -1;
// Rows the table holds before its end row.
inline constexpr int kMaxTableRows = 2048;

// What the reading of a "sender.txt" text noticed that a user may not
// expect, by line number (from 1, counting line feeds); the rows are read
// all the same. A file of well-formed rows "Name: ,SID,TSID,ONID[,ids]"
// gives none of it.
enum class SenderLineFault {
  numbers_unread,   // fewer than three numbers behind the first comma (the rest are 0)
  number_cut,       // a number outside 0..65535, kept in 16 bits
  service_id_zero,  // service id 0: TVgenial guides and listings pass the row by
  over_long,        // 255 bytes or more before the line feed: read as more than one row
};

struct SenderLineNote {
  int line = 0;
  SenderLineFault fault = SenderLineFault::numbers_unread;
  std::string text;  // the line without its line end, cut as a message shows input
  ChannelEntry row;  // the (first) row read from it
};

// The line at which the reading stopped while non-blank lines follow it.
struct SenderReadingStop {
  int line = 0;
  std::string text;          // the line, cut like SenderLineNote::text
  bool table_full = false;   // kMaxTableRows reached; otherwise the line has no comma
  bool in_long_line = false; // it stopped at the rest of an over-long line
  int lines_not_read = 0;    // non-blank lines behind it (from it on when the table is full)
};

struct SenderTextReport {
  std::vector<SenderLineNote> notes;  // in line order
  std::optional<SenderReadingStop> stop;
};

class ChannelTable {
 public:
  // The built-in table: five keywords and 62 channels.
  ChannelTable();

  // Replaces the channel rows by the rows of a "sender.txt" file's text
  // (see channels/sender_file.h for reading the file), and says what of the
  // text a user may not have meant.
  SenderTextReport load_sender_text(std::string_view text);

  // The first row whose whole name begins `line` (letter case significant),
  // or kNoRow when none does.
  int line_key_row(std::string_view line) const;

  // The first channel row (5 and up) whose name equals `name` without regard
  // to the case of A-Z; kNoRow when none does.
  int channel_row_by_name(std::string_view name) const;

  // The first channel row that carries `id` among its XMLTV ids, compared
  // without regard to the case of A-Z; kNoRow when none does.
  int channel_row_by_xmltv_id(std::string_view id) const;

  const ChannelEntry& row(int number) const { return rows_[static_cast<size_t>(number)]; }
  // Number of rows in front of the end row.
  int size() const { return static_cast<int>(rows_.size()); }

 private:
  void rebuild_index();

  std::vector<ChannelEntry> rows_;
  // For every first byte of a line, the rows that may begin it, in row
  // order: rows whose name starts with that byte and rows with an empty
  // name. Keeps the per-line classification independent of the table size.
  std::array<std::vector<int>, 256> rows_by_first_byte_;

  // Channel rows by their name with A-Z folded to lower case: the first
  // such row for every folded name.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> channel_rows_by_folded_name_;
};

}  // namespace korvan
