// korvan-guide-gen: writes a generated Movieguide or TVgenial guide file and
// prints what a conversion on the start date will make of it.

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_table.h"
#include "common/clock.h"
#include "guide_generator.h"
#include "ts_stream.h"
#include "xmltv_listing.h"

namespace {

constexpr const char* kUsage =
    "usage: korvan-guide-gen -o FILE [options]\n"
    "  --format movieguide|tvgenial|xmltv|ts  guide format (default movieguide)\n"
    "  --seed N                      random seed (default 1)\n"
    "  --start DATE                  first air day, YYYY-MM-DD or DD.MM.[YYYY] (default today)\n"
    "  --days N                      air days from the start on (default 31)\n"
    "  --programmes N                stop after N programmes\n"
    "  --size BYTES[K|M]             stop once the file holds this many bytes\n"
    "  --fill                        stop at the first programme the conversion refuses\n"
    "  --beyond N                    with --fill: N more programmes after that one\n"
    "  --repeat-percent N            chance that a programme repeats an earlier one\n"
    "  --lf                          line feeds only (default: carriage return and line feed)\n"
    "  --channels N                  xmltv: channels listed, ts: services (default 60)\n"
    "  --cycles N                    ts: times the whole schedule is sent (default 2)\n"
    "Prints key=value lines: the programmes and bytes written and the conversion's\n"
    "predicted events, repeats, title records, index size and refused programme.\n"
    "An XMLTV listing (UTF-8, times in UTC) has every channel's programmes back to\n"
    "back over whole days from the start on; only --seed, --start, --days and\n"
    "--channels apply, and the prediction is not made.\n"
    "A transport stream (ts) carries the event information of the channel table's\n"
    "first --channels services over --days days from the start on (times in UTC),\n"
    "sent --cycles times among video packets that fill it up to --size; --seed,\n"
    "--start, --days, --channels, --cycles and --size apply.\n";

// Reads a whole number that is not negative, with an optional K (1024) or M (1048576) behind it:
// 64K becomes 65536. The suffix works for every option that goes through here, not just --size. An
// empty text, a suffix alone, trailing characters, a negative value or digits too large for long
// give false.
bool read_long(std::string_view text, long* value) {
  long multiplier = 1;
  if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) multiplier = 1024;
  if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) multiplier = 1024 * 1024;
  if (multiplier != 1) text.remove_suffix(1);
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || *value < 0) return false;
  *value *= multiplier;
  return true;
}

// Returns the exit status 2 so that callers can report and leave in one statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "korvan-guide-gen: %s\n", message.c_str());
  return 2;
}

// The text goes to the file piece by piece through a callback. Prints only counts, the start date
// and the days, as no prediction is made for this format.
int write_xmltv_listing(const korvan::bench::GuideOptions& options, int channels, const std::string& output) {
  // check_guide_options is not run for this format, so the ranges this path needs are tested here,
  // before the file is created or emptied.
  if (options.days < 1 || channels < 1) return fail("--days and --channels must be at least 1");
  std::FILE* file = std::fopen(output.c_str(), "wb");
  if (file == nullptr) return fail("cannot create " + output);
  bool write_failed = false;
  korvan::bench::XmltvListingOptions listing{options.seed, options.start, options.days, channels};
  const korvan::bench::XmltvListingStats stats = korvan::bench::generate_xmltv_listing(
      listing, korvan::ChannelTable(), [&](std::string_view text) {
        // The callback returns nothing, so a short write is noted here and reported after closing.
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) write_failed = true;
      });
  // fclose comes first so that the file is closed in either case; it also writes out buffered
  // bytes, so a full disk may show only here.
  if (std::fclose(file) != 0 || write_failed) return fail("cannot write " + output);
  std::printf("programmes=%ld\nbytes=%ld\nchannels=%ld\nstart=%04d-%02d-%02d\ndays=%d\n", stats.programmes,
              stats.bytes, stats.channels, options.start.year, options.start.month, options.start.day, options.days);
  return 0;
}

// Same pattern as the XMLTV writer, with options.bytes handed over as the stream's size and the
// channel option as the number of services.
int write_ts_stream(const korvan::bench::GuideOptions& options, int services, int cycles, const std::string& output) {
  if (options.days < 1 || services < 1 || cycles < 1) return fail("--days, --channels and --cycles must be at least 1");
  std::FILE* file = std::fopen(output.c_str(), "wb");
  if (file == nullptr) return fail("cannot create " + output);
  // setvbuf must come before the first write, and the buffer must live until fclose, which it does
  // as a local of this function.
  std::vector<char> buffer(1 << 20);
  std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
  bool write_failed = false;
  const korvan::bench::TsStreamOptions stream{options.seed, options.start, options.days, services, cycles,
                                              options.bytes};
  const korvan::bench::TsStreamStats stats =
      korvan::bench::generate_ts_stream(stream, korvan::ChannelTable(), [&](std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) write_failed = true;
      });
  if (std::fclose(file) != 0 || write_failed) return fail("cannot write " + output);
  std::printf("services=%ld\nevents=%ld\neit_packets=%ld\npackets=%ld\nbytes=%ld\nstart=%04d-%02d-%02d\ndays=%d\n",
              stats.services, stats.events, stats.eit_packets, stats.packets, stats.bytes, options.start.year,
              options.start.month, options.start.day, options.days);
  return 0;
}

}  // namespace

// Reads the options in order, then hands over to one of three writers. The exit status is 0 after
// success or --help and 2 after an error; no file is created until all options have been read.
int main(int argc, char** argv) {
  korvan::bench::GuideOptions options;
  // Today's local date is the default start and also supplies the year for a --start without one.
  const korvan::CalendarDate today = korvan::SystemClock().local_date();
  options.start = korvan::bench::CivilDate{today.year, today.month, today.day};
  std::string output;
  bool xmltv = false;
  bool ts = false;
  long xmltv_channels = 60;
  long cycles = 2;

  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Acts as soon as it is reached, so a faulty option before it is reported instead.
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // The options without a value are handled first; whatever gets past them takes the next
    // argument as its value, even one that begins with dashes.
    if (argument == "--fill") {
      options.fill = true;
      continue;
    }
    if (argument == "--lf") {
      options.crlf = false;
      continue;
    }
    if (i + 1 >= argc) return fail("missing value after " + std::string(argument));
    const std::string_view value = argv[++i];
    long number = 0;
    if (argument == "-o" || argument == "--output") {
      output = value;
    } else if (argument == "--format") {
      if (value == "movieguide") {
        options.format = korvan::bench::GuideFormat::kMovieguide;
      } else if (value == "tvgenial") {
        options.format = korvan::bench::GuideFormat::kTvgenial;
      } else if (value == "xmltv") {
        // Leaves options.format alone and sets a flag, as ts does, that selects a separate writer
        // after the loop.
        xmltv = true;
      } else if (value == "ts") {
        ts = true;
      } else {
        return fail("unknown format " + std::string(value));
      }
    } else if (argument == "--start") {
      // Read before the numeric options because a date would fail in read_long.
      const auto date = korvan::bench::parse_civil_date(value, today.year);
      if (!date) return fail("no valid date: " + std::string(value));
      options.start = *date;
    } else if (!read_long(value, &number)) {
      // Every option below takes a number, so it is read once here; an unknown option with a value
      // that is no number ends with this message as well.
      return fail("no valid number after " + std::string(argument) + ": " + std::string(value));
    } else if (argument == "--seed") {
      options.seed = static_cast<std::uint64_t>(number);
    } else if (argument == "--days") {
      options.days = static_cast<int>(number);
    } else if (argument == "--programmes") {
      options.programmes = number;
    } else if (argument == "--size") {
      options.bytes = number;
    } else if (argument == "--beyond") {
      options.beyond = number;
    } else if (argument == "--channels") {
      // Counts channels for xmltv and services for ts; the guide formats ignore it.
      xmltv_channels = number;
    } else if (argument == "--cycles") {
      cycles = number;
    } else if (argument == "--repeat-percent") {
      options.repeat_percent = static_cast<int>(number);
    } else {
      return fail("unknown option " + std::string(argument) + "\n" + kUsage);
    }
  }
  if (output.empty()) return fail(std::string("no output file given\n") + kUsage);
  // Tested before ts, so xmltv wins when both flags are set.
  if (xmltv) return write_xmltv_listing(options, static_cast<int>(xmltv_channels), output);
  if (ts) return write_ts_stream(options, static_cast<int>(xmltv_channels), static_cast<int>(cycles), output);
  // Must pass before generate_guide: it ensures that the Movieguide loop has a limit and that the
  // repeat chance stays below 100, which would divide by zero.
  if (const std::string problem = korvan::bench::check_guide_options(options); !problem.empty()) {
    return fail(problem);
  }

  std::FILE* file = std::fopen(output.c_str(), "wb");
  if (file == nullptr) return fail("cannot create " + output);
  std::vector<char> buffer(1 << 16);
  std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
  bool write_failed = false;
  const korvan::bench::GuideStats stats =
      korvan::bench::generate_guide(options, korvan::ChannelTable(), [&](std::string_view text) {
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) write_failed = true;
      });
  if (std::fclose(file) != 0 || write_failed) return fail("cannot write " + output);

  // The start is printed back because it may have come from the clock, and the prediction holds
  // for a conversion run on that date.
  std::printf(
      "programmes=%ld\nbytes=%ld\nstart=%04d-%02d-%02d\ndays_listed=%d\nevents=%ld\nrepeats=%ld\n"
      "titles=%ld\nindex_size=%ld\ntitle_bytes=%ld\nrefused_programme=%ld\n",
      stats.programmes, stats.bytes, options.start.year, options.start.month, options.start.day,
      stats.days_listed, stats.events, stats.repeats, stats.titles, stats.index_size,
      stats.title_pool_length, stats.refused_programme);
  return 0;
}
