#pragma once
// The commit of finished programmes into the image's stores, whatever
// format they came from: the title record (shared by repeats), the events
// of the programme's air times, the description, and the capacity rule
// that decides when the image is full. A mark taken at the start of a day
// lets a caller return to it, so that the image can hold whole days.

#include <cstdint>
#include <span>
#include <vector>

#include "channels/channel_table.h"
#include "common/console.h"
#include "guide/programme_state.h"
#include "guide/repeat_index.h"
#include "image/epg_stores.h"
#include "image/group_sizes.h"
#include "image/image_writer.h"

namespace korvan {

// How the commit finds repeats and measures the index, and how a TVgenial
// description's genre is found. `fast` keeps hash indexes and exact group
// counts as it goes and finds the genre in one pass; `reference` scans the
// events, sorts them when the quick capacity estimate fails and searches
// the description name by name. Both give the same bytes; the reference
// exists to prove it.
enum class Algorithms { fast, reference };

// One air time of a programme, as the image's index holds it.
struct AirSlot {
  std::uint16_t day_number = 0;
  std::uint8_t hour = 0;    // 0..23
  std::uint8_t minute = 0;  // 0..59
};

// Whether a commit left room in the image for what comes next, or the
// programme it was given does not fit and the image is full.
enum class Capacity { room_left, image_full };

class ProgrammeCommit {
 public:
  ProgrammeCommit(Console& console, Algorithms algorithms);

  // Empties the stores and the indexes into them.
  void begin();
  // For a run that will fill much of the stores.
  void prefer_huge_pages() { stores_.prefer_huge_pages(); }

  // Whether a channel's events can be stored at all: a network header with
  // the original network id 65535 reads as the index's end marker, so the
  // receiver would lose every network behind it.
  static bool stores_events_of(const ChannelEntry& channel);

  // Commits `programme` with its air times on `channel`: a new title
  // record (or the stored one of a repeat), one event per air time and the
  // description. A subtitle equal to the title is dropped first.
  Capacity commit(ProgrammeState& programme, const ChannelEntry& channel, std::span<const AirSlot> air_times);

  // The stores' state at the start of a day, to return to.
  struct DayMark {
    std::int32_t event_count = 0;
    std::int32_t title_pool_length = 0;
    std::int32_t description_pool_length = 0;
    std::int32_t repeat_count = 0;
    std::vector<EventEntry> events;  // only where measuring reorders them
  };
  void mark_day(DayMark* mark) const;
  void return_to(const DayMark& mark);

  // Builds the image in the stores (they are consumed), without files and
  // summary.
  ComposedImage compose() { return compose_image(stores_); }
  // Builds the image from the stores (they are consumed): the file when
  // `paths` is given, the summary, and its file's bytes into `file_bytes`
  // when that is given.
  ImageOutcome build(const ImagePaths* paths, std::vector<std::uint8_t>* file_bytes) {
    return build_image(stores_, paths, console_, file_bytes);
  }
  const EpgStores& stores() const { return stores_; }
  // Room for the buffer in which guide text is read, with the stores.
  std::span<char> line_buffer() { return {stores_.line_buffer, EpgStores::kLineBufferBytes}; }

 private:
  std::int32_t find_repeat(const TitleKey& key, std::uint32_t hash) const;
  void report_progress();
  std::int32_t exact_index_size();

  Console& console_;
  const Algorithms algorithms_;
  EpgStores stores_;
  RepeatIndex repeats_;
  GroupSizes groups_;
  std::vector<std::uint16_t> day_scratch_;  // as long as the most air times of one programme
};

}  // namespace korvan
