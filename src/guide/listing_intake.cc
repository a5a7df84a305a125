/*
 * Collects the programmes of XMLTV listings and other intakes in a schedule and feeds them to the
 * commit. A run starts with begin(), then takes read() and hold() calls, then commit(), which
 * empties the schedule so that more can be read in the same run. Within read(), a programme passes
 * through two callbacks that share draft_: begin_programme fills it from the start tag, and
 * take_programme finishes and files it.
 */
#include "guide/listing_intake.h"

#include "common/clock.h"

namespace korvan {

class ListingIntake::Collector final : public XmltvHandler {
 public:
  explicit Collector(ListingIntake& intake) : intake_(intake) {}
  void channel(const XmltvChannel& channel) override { intake_.channels_.define(channel); }
  XmltvParts parts_needed(const XmltvProgramme& heading) override { return intake_.begin_programme(heading); }
  void programme(const XmltvProgramme& programme) override { intake_.take_programme(programme); }

 private:
  ListingIntake& intake_;
};

ListingIntake::ListingIntake(const ChannelTable& table, const Clock& clock, UnknownChannels& unknown_channels)
    : table_(table),
      zone_(clock.zone()),
      unknown_channels_(unknown_channels),
      channels_(table),
      schedule_(table) {}

// channels_ is not reset here, so channel definitions and the rows found for them carry over into
// the next run.
void ListingIntake::begin(std::int64_t today) {
  today_ = today;
  zone_.forget();
  schedule_.clear();
  held_ = false;
  left_out_ = ListingLeftOut{};
  clues_ = ListingClues{};
}

bool ListingIntake::read(ByteSource& input, const std::string& name, XmltvError* error) {
  without_zone_ = false;
  Collector collector(*this);
  if (!read_xmltv(input, collector, error, *genre_words_)) return false;
  // Recorded once per listing, however many of its programmes lack a zone.
  if (without_zone_) left_out_.read_as_utc.push_back(name);
  held_ = true;
  return true;
}

XmltvParts ListingIntake::begin_programme(const XmltvProgramme& heading) {
  Draft& draft = draft_;
  draft.row = channels_.channel_row_of(heading.channel);
  if (draft.row == kNoRow) return XmltvParts::nothing;
  draft.readable = map_listing_start(heading, zone_, &draft.programme, &draft.without_zone);
  // With no parts asked for, take_programme still counts the programme, going by the row and the
  // readable flag left in the draft.
  if (!draft.readable) return XmltvParts::nothing;
  // A programme before Today or of a refused day is only counted when its
  // title is empty.
  if (draft.programme.day < today_ || !schedule_.takes_day(draft.programme.day)) return XmltvParts::title;
  return XmltvParts::all;
}

void ListingIntake::take_programme(const XmltvProgramme& programme) {
  Draft& draft = draft_;
  if (draft.row == kNoRow) {
    unknown_channels_.add_programme(channels_.report_name(programme.channel), programme.channel);
    return;
  }
  ++clues_.channel_programmes;
  if (!draft.readable) {
    ++left_out_.unreadable_times;
    return;
  }
  switch (map_listing_rest(programme, draft.row, today_, &draft.programme)) {
    case ListingVerdict::taken:
      // The draft's programme is moved from here, so the genre is read from `programme`.
      // Categories are noted only when the schedule took the programme.
      if (schedule_.add(std::move(draft.programme), listing_description(programme)) && programme.genre == 0) {
        left_out_.categories_without_genre.add_programme(programme.categories_without_genre);
      }
      break;
    // map_listing_rest does not return this; unreadable starts were already counted above.
    case ListingVerdict::unreadable_time:
      break;
    case ListingVerdict::empty_title:
      ++left_out_.empty_titles;
      break;
    case ListingVerdict::before_today:
      ++clues_.past_programmes;
      break;
  }
  if (draft.without_zone) without_zone_ = true;
}

void ListingIntake::hold(ListingProgramme programme, std::string_view description) {
  if (programme.title.empty()) return;
  schedule_.add(std::move(programme), description);
  held_ = true;
}

void ListingIntake::hold_described(ListingProgramme programme) {
  if (programme.title.empty()) return;
  schedule_.add_described(std::move(programme));
  held_ = true;
}

ListingCommitEnd ListingIntake::commit(ProgrammeCommit& commit) {
  std::vector<ListingProgramme>& programmes = schedule_.commit_order();
  // Added rather than assigned, since a run may commit more than once between two calls of
  // begin().
  left_out_.derived_durations.from_next_start += schedule_.derived_durations().from_next_start;
  left_out_.derived_durations.left_at_zero += schedule_.derived_durations().left_at_zero;
  ListingCommitEnd end;
  ProgrammeCommit::DayMark mark;
  std::int32_t day = 0;
  std::int32_t last_whole_day = 0;
  for (std::size_t i = 0; i < programmes.size(); ++i) {
    ListingProgramme& p = programmes[i];
    // The mark is taken before the first programme of a day, so returning to it removes that whole
    // day. With days 52925, 52926 and 52927 and the image full during the third, the commit goes
    // back to the start of 52927, last_whole_day is 52926 and part_day 52927. last_whole_day is
    // the previous day that had programmes, not simply day - 1.
    if (i == 0 || p.day != day) {
      if (i != 0) last_whole_day = day;
      day = p.day;
      commit.mark_day(&mark);
    }
    // state_ is reused for the next programme, so these fields are set anew each time.
    ProgrammeState& state = state_;
    state.duration_hours = p.duration_hours;
    state.duration_minutes = p.duration_minutes;
    state.genre = p.genre;
    state.av_flags = p.av_flags;
    // The texts are needed once: taken over, not copied.
    state.title.swap(p.title);
    state.subtitle.swap(p.subtitle);
    state.description = p.description;
    // A listing programme has one air time, its local start.
    const AirSlot start{static_cast<std::uint16_t>(p.day), p.hour, p.minute};
    if (commit.commit(state, table_.row(p.channel_row), {&start, 1}) == Capacity::room_left) continue;
    end.image_full = true;
    end.part_day = day;
    // On the first day there is no whole day to fall back to, so what fitted of it stays and
    // whole_days remains false.
    if (p.day != programmes[0].day) {
      commit.return_to(mark);
      end.whole_days = true;
      end.last_whole_day = last_whole_day;
    }
    break;
  }
  schedule_.clear();
  held_ = false;
  return end;
}

}  // namespace korvan
