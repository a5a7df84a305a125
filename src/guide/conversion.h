#pragma once
// One conversion of one or two guide files into the image: the context that
// owns the fixed stores, the programme being assembled and today's date.
// Contexts are independent, so several conversions can run side by side.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_table.h"
#include "common/clock.h"
#include "common/console.h"
#include "guide/calendar.h"
#include "image/group_sizes.h"
#include "guide/line_reader.h"
#include "guide/listing_programme.h"
#include "guide/listing_schedule.h"
#include "guide/programme_state.h"
#include "guide/repeat_index.h"
#include "guide/tvgenial_lines.h"
#include "guide/unknown_channels.h"
#include "guide/utf8_clue.h"
#include "image/epg_stores.h"
#include "image/image_writer.h"

namespace korvan {

// How the commit finds repeats and measures the index, and how a TVgenial
// description's genre is found. `fast` keeps hash indexes and exact group
// counts as it goes and finds the genre in one pass; `reference` scans the
// events, sorts them when the quick capacity estimate fails and searches
// the description name by name. Both give the same bytes; the reference
// exists to prove it.
enum class Algorithms { fast, reference };

// What a conversion came to.
enum class ConversionOutcome {
  image_written,
  no_event,           // no image made; an old one stays (reasons on standard error)
  guide_missing,      // a guide file could not be opened (reported); nothing written
  guide_refused,      // a listing or packed file is broken (reported); nothing written
  image_not_written,  // the image file could not be written (reported)
};

class Conversion {
 public:
  Conversion(const ChannelTable& table, const Clock& clock, Console& console,
             Algorithms algorithms = Algorithms::fast);

  // Reads the guide files (the second may be empty), builds the image and
  // writes it.
  ConversionOutcome convert_guides(const std::string& first_path, const std::string& second_path,
                                   const ImagePaths& paths);

  // The steps of convert_guides, for callers that read from memory.
  // Starts a conversion: clears the stores and whatever an earlier
  // conversion on this context left, and fixes Today (printed).
  void begin();
  // Reads one guide; false when the image's capacity stopped the reading.
  bool read_guide(LineReader& reader);
  // Reads one XMLTV listing and holds its programmes for commit_listings.
  // False when the listing is refused: the message with `path` is printed
  // and the conversion must end without an image.
  bool read_listing(ByteSource& input, const std::string& path);
  // Commits the programmes of the listings read so far in the order of
  // their start instants; false when the image's capacity stopped it.
  // A stop on a day after the first returns to the start of that day, so
  // that the image holds whole days.
  bool commit_listings();
  // What the listings left out, for standard error after the summary.
  void report_listings();
  // Builds the image in the stores, without files and summary.
  ComposedImage compose() { return compose_image(stores_); }
  // Builds the image in the stores and prints what convert_guides prints
  // after reading when it writes the image: the summary and the notes of
  // what was left out (`stopped_guide` names the guide in which a full
  // image stopped the reading). For callers that keep the image in memory.
  ComposedImage compose_and_report(const std::string& stopped_guide = "");

  // Channels of the guides read so far that the table does not know.
  const UnknownChannels& unknown_channels() const { return unknown_channels_; }
  // The line at which the image's capacity stopped the reading, 0 when
  // it did not.
  long capacity_stop_line() const { return capacity_stop_line_; }

  const EpgStores& stores() const { return stores_; }
  const ProgrammeDraft& draft() const { return draft_; }

 private:
  void report_no_event();
  // Whether a reading step left room in the image for what comes next, or
  // the programme it completed does not fit and the image is full.
  enum class Capacity { room_left, image_full };
  // `row_number`: the table row that begins the line, kNoRow for none (and
  // for every TVgenial line).
  Capacity handle_line(int row_number, std::string_view line);
  // On standard error after the summary: what the image lacks and why.
  void report_left_out(const std::string& stopped_file);
  Capacity read_description();
  Capacity commit_programme();
  std::int32_t find_repeat(const TitleKey& key) const;
  std::int32_t exact_index_size();
  // Stores the air times of the programme as events behind the stored ones
  // (not yet counted); returns how many, or -1 if the list would overflow.
  std::int32_t collect_events(std::int32_t title_offset);

  // The stores' state at the start of a listing day, to return to.
  struct DayMark {
    std::int32_t event_count = 0;
    std::int32_t title_pool_length = 0;
    std::int32_t description_pool_length = 0;
    std::int32_t repeat_count = 0;
    std::vector<EventEntry> events;  // only where the commit may reorder them
  };
  void mark_day(DayMark* mark) const;
  void return_to(const DayMark& mark);
  class ListingCollector;
  // Prints the refusal of a listing or packed file.
  void refuse_file(const std::string& path, const XmltvError& error);
  XmltvParts begin_listing_programme(const XmltvProgramme& heading);
  void take_listing_programme(const XmltvProgramme& programme);

  const ChannelTable& table_;
  const Clock& clock_;
  Console& console_;
  const Algorithms algorithms_;

  EpgStores stores_;
  RepeatIndex repeats_;
  GroupSizes groups_;
  std::unique_ptr<std::uint16_t[]> day_scratch_;

  Today today_;
  ProgrammeDraft draft_;

  // What a conversion that finds no event can tell the user about why.
  struct NoEventClues {
    long channel_lines = 0;  // lines that named a channel of the table
    long past_air_times = 0;
    Utf8Clue utf8;
  };
  NoEventClues clues_;
  TvgenialState tvgenial_;

  UnknownChannels unknown_channels_;
  long capacity_stop_line_ = 0;

  LineReader* current_ = nullptr;
  bool tvgenial_mode_ = false;

  // XMLTV listings of the run.
  std::int64_t today_date_ = 0;  // Modified Julian Date of Today
  ListingChannels listing_channels_;
  ListingSchedule schedule_;
  const ListingProgramme* listing_ = nullptr;  // the programme being committed
  // The programme being read: what its start tag told.
  struct ListingDraft {
    int row = kNoRow;
    bool readable = false;
    bool without_zone = false;
    ListingProgramme programme;
  };
  ListingDraft listing_draft_;
  bool listing_without_zone_ = false;
  long unreadable_times_ = 0;
  long empty_titles_ = 0;
  std::vector<std::string> listings_read_as_utc_;
  std::string listing_report_;
};

}  // namespace korvan
