/*
 * Writes a random guide in the Movieguide or TVgenial layout and feeds each complete programme to
 * a capacity model until one is refused, so that text and predicted figures come from the same
 * data. New programmes go into a catalogue and may leave reruns in a queue; the writers draw from
 * that queue or make something new, build the text block, emit it and then count it. The random
 * choices share one source seeded from the options, so adding or reordering a draw can change the
 * rest of the guide for the same seed.
 */
#include "guide_generator.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include "guide_text.h"
#include "random_source.h"
#include "title_key.h"

namespace korvan::bench {
namespace {

constexpr int kMinutesPerDay = 1440;

struct Genre {
  std::string_view name;
  std::uint8_t code;
};

// Movieguide genre names with their codes; the common ones appear twice so
// that they are drawn more often.
constexpr Genre kMovieguideGenres[] = {
    {"Actionfilm", 1}, {"Animationsfilm", 2}, {"Dokumentarfilm", 3}, {"Drama", 4},
    {"Erotik", 5},     {"Familie", 6},        {"Fantasy", 7},        {"Horrorfilm", 8},
    {"Kom\xF6" "die", 9},    {"Literatur", 10},     {"Musik", 11},         {"Science-Fiction", 12},
    {"Tanz", 13},      {"Thriller", 14},      {"Western", 15},       {"Unbekannt", 0},
    {"Drama", 4},      {"Kom\xF6" "die", 9},        {"Thriller", 14},      {"Actionfilm", 1}};
// Genres that the converter does not know: it reports them and stores none.
constexpr Genre kUnknownGenres[] = {
    {"Krimi", 0}, {"Abenteuer", 0}, {"Heimatfilm", 0}, {"Kriegsfilm", 0}, {"Biografie", 0}};
// The literal is split after \xF6 because the d that follows is a hex digit and would otherwise
// join the escape.
constexpr Genre kSeriesGenres[] = {
    {"Thriller", 14}, {"Drama", 4}, {"Kom\xF6" "die", 9}, {"Familie", 6}, {"Unbekannt", 0}};
// TVgenial genre words by code (1..15).
constexpr std::string_view kTvgenialGenreWords[] = {
    "Action",    "Zeichentrick",    "Dokumentar", "Drama",    "Erotik",
    "Familie",   "Fantasy",         "Horror",     "Comedy",   "Literatur",
    "Musikshow", "Science-Fiction", "Tanzfilm",   "Thriller", "Western"};
constexpr std::string_view kSeriesKinds[] = {
    "Krimiserie", "Familienserie", "Arztserie", "Sitcom", "Zeichentrickserie", "Soap",
    "Abenteuerserie", "Mystery-Serie"};
constexpr std::string_view kShortShowTexts[] = {
    "Nachrichten", "Magazin", "Show", "Musik", "Wetterbericht", "Verkaufssendung", "Sport",
    "Kindersendung", "Quiz", "Talkshow"};
constexpr std::string_view kShowColumns[] = {"Nachrichten", "Magazin", "Show", "Sport", "Kinder"};
// Same order as the result of weekday(), with Monday at 0.
constexpr std::string_view kWeekdays[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                          "Freitag", "Samstag",  "Sonntag"};
constexpr std::string_view kMonths[] = {"Januar", "Februar", "M\xE4rz",      "April",
                                        "Mai",    "Juni",    "Juli",      "August",
                                        "September", "Oktober", "November", "Dezember"};
constexpr int kSeriesDurations[] = {25, 30, 45, 50, 60, 90};
constexpr int kTvgenialSeriesDurations[] = {25, 30, 45, 50};

template <size_t N, typename T>
const T& pick(RandomSource& random, const T (&items)[N]) {
  return items[random.below(static_cast<std::uint32_t>(N))];
}

enum class Kind { kFilm, kEpisode, kShow };

// One catalogue entry, written again unchanged on each rerun; channel, air times and the chance of
// a missing length are drawn anew. The key has to be built from the final values of the written
// fields, or the prediction would drift from the text.
struct Programme {
  Kind kind = Kind::kFilm;
  std::string title;
  std::string episode;
  Genre genre;
  int duration = 0;  // minutes
  std::string production;
  std::string_view av_format;
  std::string director;
  std::string cast;
  std::string description;  // the description line as written
  std::string_view column;  // TVgenial column, empty for none
  std::vector<int> show_times;  // minutes of the day a show runs at
  TitleKey key;  // as the conversion reads it
};

struct AirTime {
  int day = 0;     // days after the start date
  int minute = 0;  // of the day
  friend bool operator<(const AirTime& a, const AirTime& b) {
    return a.day != b.day ? a.day < b.day : a.minute < b.minute;
  }
  friend bool operator==(const AirTime&, const AirTime&) = default;
};

struct Channel {
  std::string name;  // Movieguide: with ": "; TVgenial: without
  EventPlace place;
};

std::string two_digits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Serves one guide: the catalogue, the rerun queue, the name counters and the model carry over
// from programme to programme and are not reset, so a second run would continue from the state of
// the first.
class Generator {
 public:
  Generator(const GuideOptions& options, const ChannelTable& channels,
            const std::function<void(std::string_view)>& write)
      : options_(options), write_(write), random_(options.seed) {
    line_end_ = options.crlf ? "\r\n" : "\n";
    // A negative percentage stands for the default of the format: 70 for Movieguide, 95 for
    // TVgenial.
    repeat_percent_ = options.repeat_percent >= 0
                          ? options.repeat_percent
                          : (options.format == GuideFormat::kMovieguide ? 70 : 95);
    collect_channels(channels);
  }

  GuideStats run() {
    if (options_.format == GuideFormat::kMovieguide) {
      write_movieguide();
    } else {
      write_tvgenial();
    }
    stats_.events = model_.event_count();
    stats_.titles = model_.title_count();
    stats_.repeats = model_.repeat_count();
    stats_.index_size = model_.index_size();
    stats_.title_pool_length = model_.title_pool_length();
    return stats_;
  }

 private:
  void collect_channels(const ChannelTable& table) {
    for (int row = kFirstChannelRow; row < table.size(); ++row) {
      const ChannelEntry& entry = table.row(row);
      Channel channel;
      channel.name = entry.name;
      channel.place.original_network_id = entry.original_network_id;
      channel.place.transport_stream_id = entry.transport_stream_id;
      channel.place.service_id = entry.service_id;
      movieguide_channels_.push_back(channel);

      // A TVgenial export names each service once, without the ": ".
      const bool known = std::any_of(tvgenial_channels_.begin(), tvgenial_channels_.end(),
                                     [&](const Channel& other) {
                                       return other.place.service_id == entry.service_id &&
                                              other.place.transport_stream_id ==
                                                  entry.transport_stream_id &&
                                              other.place.original_network_id ==
                                                  entry.original_network_id;
                                     });
      // The length test must come before substr, whose start would wrap around for a name shorter
      // than two characters. Three characters also leave at least one once the ": " is cut off.
      if (known || entry.service_id == 0 || entry.name.size() < 3 ||
          entry.name.substr(entry.name.size() - 2) != ": ") {
        continue;
      }
      channel.name.resize(channel.name.size() - 2);
      tvgenial_channels_.push_back(channel);
    }
  }

  // --- ending the guide ---

  bool finished() const {
    if (options_.programmes > 0 && stats_.programmes >= options_.programmes) return true;
    if (options_.bytes > 0 && stats_.bytes >= options_.bytes) return true;
    // refused_programme is the number of the refused one: with 500 refused and beyond at 3,
    // writing ends once 503 programmes are counted; with beyond at 0 it ends right after 500.
    return options_.fill && model_.refused() &&
           stats_.programmes - stats_.refused_programme >= options_.beyond;
  }

  // The single way out for text, so stats_.bytes matches what write_ was given and the size limit
  // can rely on it.
  void emit(std::string_view text) {
    write_(text);
    stats_.bytes += static_cast<long>(text.size());
  }

  void line(std::string& out, std::string_view text) const {
    out += text;
    out += line_end_;
  }

  // Counts one programme and lets the model see it as the conversion would.
  void programme_done(const TitleKey* key, const std::vector<EventPlace>& places) {
    // Counted even without a key, so refused_programme is the position in the file, starting at 1.
    // After a refusal the model is left alone: a shorter title might still fit, but the conversion
    // has stopped there and the figures must stay as they are.
    ++stats_.programmes;
    if (key == nullptr || model_.refused()) return;
    if (model_.commit(*key, places) == CommitOutcome::kRefused) {
      stats_.refused_programme = stats_.programmes;
    }
  }

  // --- programmes ---

  std::string unique_name(std::string name) {
    // The first use keeps the name, the second gets " 2", the third " 3", so that new films or
    // episodes drawn with the same words do not count as repeats of each other.
    const int seen = ++names_seen_[name];
    if (seen > 1) name += " " + std::to_string(seen);
    return name;
  }

  // A rerun still due, or -1 for a new programme. Reruns are drawn from
  // anywhere in the queue, so they spread over the rest of the guide.
  int repeat_choice() {
    // The queue is tested first, so no chance is drawn while it is empty.
    if (reruns_due_.empty() || !random_.percent(static_cast<unsigned>(repeat_percent_))) return -1;
    const size_t at = random_.below(static_cast<std::uint32_t>(reruns_due_.size()));
    const int chosen = reruns_due_[at];
    // The last entry fills the gap, which avoids shifting the rest; the order of the queue has no
    // meaning.
    reruns_due_[at] = reruns_due_.back();
    reruns_due_.pop_back();
    return chosen;
  }

  // A new programme is rerun a few times later on; on average so often
  // that the share of reruns approaches the repeat chance.
  void schedule_reruns(int programme) {
    // Expected reruns p / (100 - p): a uniform whole part plus a chance
    // for the fraction.
    const int fresh = 100 - repeat_percent_;
    // For 70, fresh is 30, whole 2 and fraction 10: 0 to 4 reruns with a mean of 2, plus one more
    // in 10 of 30 cases, about 2.33 in all. For 95 it is 0 to 38 with a mean of 19. fresh cannot
    // be 0 as long as check_guide_options has refused values above 99.
    const int whole = repeat_percent_ / fresh;
    const int fraction = repeat_percent_ % fresh;
    int reruns = random_.between(0, 2 * whole);
    if (random_.between(0, fresh - 1) < fraction) ++reruns;
    reruns_due_.insert(reruns_due_.end(), static_cast<size_t>(reruns), programme);
  }

  int find_show(std::string_view title) const {
    const auto found = shows_.find(std::string(title));
    return found == shows_.end() ? -1 : found->second;
  }

  std::string body_text(size_t length) { return description_text(random_, length); }

  // Makes a daily show (10 of 100), a series episode (35) or a film (55), puts it in the
  // catalogue, queues its reruns and returns its index. A show title that was drawn before returns
  // the existing entry instead, so a show keeps one length and one key.
  int new_movieguide_programme() {
    auto programme = std::make_unique<Programme>();
    Programme& p = *programme;
    const unsigned kind = random_.below(100);
    if (kind < 10) {
      const std::string_view show = daily_show_title(random_);
      if (const int known = find_show(show); known >= 0) return known;
      p.kind = Kind::kShow;
      p.title = show;
      p.genre = random_.percent(50) ? Genre{"Musik", 11} : Genre{"Unbekannt", 0};
      p.duration = 5 * random_.between(1, 12);
      const int per_day = random_.between(1, 12);
      for (int i = 0; i < per_day; ++i) p.show_times.push_back(5 * random_.between(0, 287));
      std::sort(p.show_times.begin(), p.show_times.end());
      // unique drops only equal neighbours, hence the sort before it; the show may end up with
      // fewer slots than per_day.
      p.show_times.erase(std::unique(p.show_times.begin(), p.show_times.end()), p.show_times.end());
      p.description = body_text(static_cast<size_t>(random_.between(40, 200)));
    } else if (kind < 45) {
      p.kind = Kind::kEpisode;
      p.title = series_title(random_);
      // Counted together with the series title, so equal episode names in different series stay
      // unnumbered. The title and its tab are cut off again afterwards: a second episode E of
      // series S is kept as "E 2".
      p.episode = unique_name(p.title + '\t' + episode_title(random_));
      p.episode.erase(0, p.title.size() + 1);
      p.genre = pick(random_, kSeriesGenres);
      p.duration = pick(random_, kSeriesDurations);
      p.description = body_text(description_length(random_));
    } else {
      p.kind = Kind::kFilm;
      p.title = unique_name(film_title(random_));
      p.genre = random_.percent(1) ? pick(random_, kUnknownGenres) : pick(random_, kMovieguideGenres);
      p.duration = random_.between(80, 150);
      p.description = body_text(description_length(random_));
    }
    p.production = production_note(random_, options_.start.year);
    p.av_format = av_format_text(random_);
    if (p.kind == Kind::kFilm && random_.percent(70)) p.director = person_name(random_);
    p.cast = cast_list(random_);
    // Hours and minutes as the length is written: 95 minutes become 1 and 35.
    p.key = movieguide_title_key(p.title, p.episode, p.genre.code, p.duration / 60, p.duration % 60);
    // The size before push_back is the index the new entry is about to get.
    if (p.kind == Kind::kShow) shows_[p.title] = static_cast<int>(catalogue_.size());
    catalogue_.push_back(std::move(programme));
    const int index = static_cast<int>(catalogue_.size()) - 1;
    schedule_reruns(index);
    return index;
  }

  // News, magazines and shopping fill about a third of a day listing; each
  // show keeps one length, so all its slots share one title record.
  int tvgenial_show() {
    // Shows put no reruns in the queue here; drawing the same title again finds the entry through
    // shows_, and that gives the repeats.
    const std::string_view show = daily_show_title(random_);
    if (const int known = find_show(show); known >= 0) return known;
    auto programme = std::make_unique<Programme>();
    Programme& p = *programme;
    p.kind = Kind::kShow;
    p.title = show;
    p.duration = 5 * random_.between(1, 12);
    p.column = random_.percent(20) ? std::string_view() : pick(random_, kShowColumns);
    p.description = pick(random_, kShortShowTexts);
    p.key = tvgenial_title_key(p.title, p.duration, p.description);
    shows_[p.title] = static_cast<int>(catalogue_.size());
    catalogue_.push_back(std::move(programme));
    return static_cast<int>(catalogue_.size()) - 1;
  }

  // Of 100 programmes 65 are series episodes, the others films. The layout has no episode line, so
  // the episode name opens the description and enters the key through it.
  int new_tvgenial_programme() {
    auto programme = std::make_unique<Programme>();
    Programme& p = *programme;
    if (random_.percent(65)) {
      p.kind = Kind::kEpisode;
      p.title = series_title(random_);
      std::string episode = unique_name(p.title + '\t' + episode_title(random_));
      episode.erase(0, p.title.size() + 1);
      p.duration = pick(random_, kTvgenialSeriesDurations);
      p.column = "Serie";
      p.description = episode + ",  " + std::string(pick(random_, kSeriesKinds)) + ", " +
                      production_note(random_, options_.start.year) + ". " +
                      body_text(short_description_length(random_));
    } else {
      p.kind = Kind::kFilm;
      p.title = unique_name(film_title(random_));
      p.duration = 5 * random_.between(17, 24);
      p.column = "Spielfilm";
      const std::string_view genre = pick(random_, kTvgenialGenreWords);
      const std::string production = production_note(random_, options_.start.year);
      switch (random_.below(3)) {
        case 0: p.description = std::string(genre) + ", " + production; break;
        case 1: p.description = "Spielfilm (" + std::string(genre) + "), " + production; break;
        default: p.description = "Spielfilm, " + production; break;
      }
      p.description += ",  " + body_text(short_description_length(random_));
    }
    if (random_.percent(20)) p.column = {};
    // Has to follow the last change to p.description, which is part of the key; the column is not,
    // so leaving it out changes no title record.
    p.key = tvgenial_title_key(p.title, p.duration, p.description);
    catalogue_.push_back(std::move(programme));
    const int index = static_cast<int>(catalogue_.size()) - 1;
    schedule_reruns(index);
    return index;
  }

  // --- Movieguide ---

  std::vector<AirTime> air_times_for(const Programme& p) {
    // Drawn anew on each call, so a rerun gets other times. The list may stay empty for a show
    // when each day is skipped; the programme then stores no events.
    std::vector<AirTime> times;
    if (p.kind == Kind::kShow) {
      for (int day = 0; day < options_.days; ++day) {
        if (random_.percent(15)) continue;
        for (int minute : p.show_times) times.push_back(AirTime{day, minute});
      }
      return times;
    }
    const unsigned roll = random_.below(100);
    // Of 100 programmes 25 air once, 55 two to six times, 18 seven to twenty times and 2 up to
    // sixty times.
    const int count = roll < 25   ? 1
                      : roll < 80 ? random_.between(2, 6)
                      : roll < 98 ? random_.between(7, 20)
                                  : random_.between(21, 60);
    for (int i = 0; i < count; ++i) {
      times.push_back(AirTime{random_.between(0, options_.days - 1), 5 * random_.between(0, 287)});
    }
    std::sort(times.begin(), times.end());
    // Two equal draws would list the same start twice; the result can therefore hold fewer than
    // count.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
  }

  std::string channel_line(const Channel& channel, const std::vector<AirTime>& times,
                           std::vector<EventPlace>* places) const {
    std::string text = channel.name;
    for (size_t i = 0; i < times.size(); ++i) {
      const CivilDate date = add_days(options_.start, times[i].day);
      if (i > 0) text += " - ";
      text += two_digits(date.day) + '.' + two_digits(date.month) + "./" +
              two_digits(times[i].minute / 60) + ':' + two_digits(times[i].minute % 60);
      // One place per air time in the same order, so the model gets as many events as the line
      // shows; a null pointer skips this for a line that will not count.
      if (places != nullptr) {
        EventPlace place = channel.place;
        place.day_number = modified_julian_date(date);
        places->push_back(place);
      }
    }
    return text;
  }

  const Channel& movieguide_channel() {
    return movieguide_channels_[random_.below(static_cast<std::uint32_t>(movieguide_channels_.size()))];
  }

  void write_movieguide() {
    std::string out;
    line(out, "Movieguide " + std::string(kMonths[options_.start.month - 1]) + ' ' +
                  std::to_string(options_.start.year) + " - Programm ab " +
                  two_digits(options_.start.day) + '.' + two_digits(options_.start.month) + '.');
    line(out, "");
    emit(out);
    // Nothing but finished() ends this loop, so at least one limit must be set.
    while (!finished()) {
      int chosen = repeat_choice();
      if (chosen < 0) chosen = new_movieguide_programme();
      const Programme& p = *catalogue_[static_cast<size_t>(chosen)];
      // A few blocks lack their length and are dropped by the conversion.
      const bool complete = !random_.percent(1);

      out.clear();
      line(out, "Titel: " + p.title);
      std::string episode = "Episode: ";
      if (!p.episode.empty()) episode += p.episode + ' ';
      episode += "- Genre: " + std::string(p.genre.name);
      if (complete) {
        episode += " - L\xE4nge: " + std::to_string(p.duration / 60) + ':' + two_digits(p.duration % 60);
      }
      line(out, episode);
      line(out, "Produktionsland: " + p.production);
      line(out, "Bild- und Tonformate: " + std::string(p.av_format));
      if (!p.director.empty()) line(out, "Regie: " + p.director);
      if (random_.percent(5)) {
        // Only the last channel line of a block counts.
        const Channel& other = movieguide_channel();
        // Passes null because the places of this line must not reach the model.
        line(out, channel_line(other, air_times_for(p), nullptr));
      }
      std::vector<EventPlace> places;
      const Channel& channel = movieguide_channel();
      line(out, channel_line(channel, air_times_for(p), &places));
      line(out, "Darsteller: " + p.cast);
      line(out, p.description);
      line(out, "");
      emit(out);
      // A block without its length is passed as null: it counts as a programme but stores nothing
      // in the model.
      programme_done(complete ? &p.key : nullptr, places);
    }
  }

  // --- TVgenial ---

  void write_tvgenial() {
    std::string out;
    line(out, "TVgenial 2.1 Export - Programm ab " + two_digits(options_.start.day) + '.' +
                  two_digits(options_.start.month) + '.' + std::to_string(options_.start.year));
    emit(out);
    // Each channel's schedule runs on from where the last programme ended,
    // so a late film pushes the next day's first start past midnight.
    std::vector<int> clock(tvgenial_channels_.size(), 0);
    for (int day = 0; day < options_.days; ++day) {
      if (finished()) return;
      const CivilDate date = add_days(options_.start, day);
      out.clear();
      line(out, std::string(kWeekdays[weekday(date)]) + ' ' + two_digits(date.day) + '.' +
                    two_digits(date.month) + '.');
      emit(out);
      // A day counts as soon as its heading is out, even if a limit ends the guide within it.
      ++stats_.days_listed;
      for (size_t c = 0; c < tvgenial_channels_.size(); ++c) {
        const Channel& channel = tvgenial_channels_[c];
        // Each duration is at least 5 minutes, so the clock moves on and the loop ends.
        while (clock[c] < (day + 1) * kMinutesPerDay) {
          if (finished()) return;
          int chosen = random_.percent(35) ? tvgenial_show() : repeat_choice();
          if (chosen < 0) chosen = new_tvgenial_programme();
          const Programme& p = *catalogue_[static_cast<size_t>(chosen)];
          // The day before ran until clock[c] reached midnight or later, so start is never
          // negative and lies below 1440.
          const int start = clock[c] - day * kMinutesPerDay;
          // A 60-minute programme from 23:30 ends at 1470 % 1440 = 30, printed as 00:30; the next
          // one on this channel opens the following day's list at 00:30.
          const int end = (start + p.duration) % kMinutesPerDay;
          clock[c] += p.duration;

          out.clear();
          std::string text = two_digits(start / 60) + ':' + two_digits(start % 60) + " - " +
                             two_digits(end / 60) + ':' + two_digits(end % 60) + '\t' +
                             channel.name + '\t';
          if (!p.column.empty()) text += std::string(p.column) + '\t';
          text += p.title;
          line(out, text);
          line(out, p.description);
          emit(out);
          EventPlace place = channel.place;
          // The day of the heading is the day the programme starts, also when it ends after
          // midnight.
          place.day_number = modified_julian_date(date);
          programme_done(&p.key, {place});
        }
      }
    }
  }

  // References only: the options and the callback must outlive the generator, which generate_guide
  // ensures by using it within one statement.
  const GuideOptions& options_;
  const std::function<void(std::string_view)>& write_;
  RandomSource random_;
  std::string_view line_end_;
  int repeat_percent_ = 0;
  std::vector<Channel> movieguide_channels_;
  std::vector<Channel> tvgenial_channels_;
  // Held by pointer, so a Programme stays where it is when the vector grows. Entries are never
  // removed, which keeps the indexes in reruns_due_ and shows_ valid.
  std::vector<std::unique_ptr<Programme>> catalogue_;
  std::vector<int> reruns_due_;
  std::unordered_map<std::string, int> shows_;
  std::unordered_map<std::string, int> names_seen_;
  CapacityModel model_;
  GuideStats stats_;
};

}  // namespace

// Returns an empty text when the options can be used, else the reason.
std::string check_guide_options(const GuideOptions& options) {
  if (options.start.year < 2001) return "the start date must lie in 2001 or later";
  if (options.days < 1 || options.days > 366) return "days must lie between 1 and 366";
  // The converter reads day and month only: every air time must fall into
  // the start year, or into January after a start in December.
  const CivilDate last = add_days(options.start, options.days - 1);
  // 31 days from 10 December 2003 end on 9 January 2004 and pass; 60 days from 15 November end on
  // 13 January and are refused, as the start is not in December.
  const bool same_year = last.year == options.start.year;
  const bool into_january =
      options.start.month == 12 && last.year == options.start.year + 1 && last.month == 1;
  if (!same_year && !into_january) {
    return "the days from the start date reach past the start year (or past January after a "
           "start in December)";
  }
  // 100 would leave no share for new programmes and make schedule_reruns divide by zero; negative
  // values pass and select the default.
  if (options.repeat_percent > 99) return "the repeat chance must lie between 0 and 99";
  // A TVgenial guide ends with its last day, so it needs no limit.
  if (options.format == GuideFormat::kMovieguide && options.programmes <= 0 &&
      options.bytes <= 0 && !options.fill) {
    return "a Movieguide file needs a limit: programmes, size or fill";
  }
  return {};
}

// Does not check the options itself, so check_guide_options has to come first. Each call starts
// with an empty catalogue and model.
GuideStats generate_guide(const GuideOptions& options, const ChannelTable& channels,
                          const std::function<void(std::string_view)>& write) {
  return Generator(options, channels, write).run();
}

}  // namespace korvan::bench
