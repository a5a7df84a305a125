/*
 * Surveys one or two XMLTV listings and either prints what their channels hold or, with --map,
 * writes a sender.txt that joins channel ids to DVB services. run_channels parses the arguments,
 * turns away an existing output file before reading, and fills one ListingSurvey that both paths
 * use. write_sender_map then loads the channel map, chooses channels, looks up their services,
 * shortens the list by trial conversions when --days is given, and writes the rows. Pointers to
 * surveyed channels run through these steps, so the survey has to outlive them unchanged.
 */
#include "channels_tool/channels_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_set>

#include "channels_tool/day_capacity.h"
#include "channels_tool/listing_survey.h"
#include "common/table_file.h"
#include "channels_tool/sender_rows.h"
#include "common/ascii.h"
#include "common/byte_source.h"
#include "common/dates.h"
#include "common/file_messages.h"
#include "common/shown_input.h"
#include "common/version.h"
#include "guide/channel_map.h"
#include "guide/conversion_report.h"
#include "guide/guide_recognition.h"
#include "guide/ranked_counts.h"
#include "guide/text_to_windows1252.h"
#include "guide/unknown_channels.h"
#include "image/file_replace.h"

namespace korvan::channels {
namespace {

constexpr std::string_view kShortUsage =
    "Aufruf: korvan-channels LISTE [LISTE2]\n"
    "        korvan-channels --map KANALLISTE [--position 19.2E] [--only DATEI] [--days N]\n"
    "                        -o DATEI|- [--force] LISTE [LISTE2]\n"
    "        korvan-channels -h | --help | -V | --version\n";

// Umlauts are written as Windows-1252 bytes, as in the messages further down. An escape followed
// by a letter from a to f has to be split, as in "\xDF" "erhalb", or the letter joins the escape.
constexpr std::string_view kHelp =
    "korvan-channels: was XMLTV-Listen je Sender enthalten, und eine fertige sender.txt\n"
    "f\xFCr sie aus einer Kanalliste (XMLTV-Kennung -> DVB-Dienst).\n"
    "\n"
    "korvan-channels LISTE [LISTE2]\n"
    "  Je Sender: Kennung, erster Anzeigename, Sendungen, erster und letzter Tag\n"
    "  (Ortszeit), Sendungen ohne brauchbares Ende, die Zeitzonen der Startzeiten\n"
    "  (+0100, +0000, ohne, Namen); dann die Summen.\n"
    "\n"
    "korvan-channels --map KANALLISTE -o DATEI LISTE [LISTE2]\n"
    "  Schreibt eine sender.txt: je Sender der Listen, den die Kanalliste an der\n"
    "  Empfangsposition kennt, eine Zeile 'Name: ,SID,TSID,ONID,Kennung' (in der\n"
    "  Reihenfolge der Listen), dann die Zeilen der eingebauten Tabelle, deren\n"
    "  Dienst die Kanalliste nicht vergab (f\xFCr Textf\xFChrer). Sender, die die\n"
    "  Kanalliste nicht kennt, stehen auf der Standardfehlerausgabe.\n"
    "  --position P   Empfangsposition: 19.2E (Vorgabe), 13E, 5W, T (terrestrisch),\n"
    "                 C (Kabel)\n"
    "  -o DATEI       die sender.txt; - schreibt sie auf die Standardausgabe\n"
    "  --force        eine vorhandene DATEI ersetzen\n"
    "  --only DATEI   nur die Sender, die DATEI nennt (je Zeile eine XMLTV-Kennung\n"
    "                 oder ein Anzeigename, # leitet Kommentare ein), in ihrer Folge;\n"
    "                 ohne die Zeilen der eingebauten Tabelle\n"
    "  --days N       wie viele ganze Tage ab heute das Abbild f\xFCr alle gew\xE4hlten\n"
    "                 Sender h\xE4lt (durch eine echte Konvertierung); sind es weniger\n"
    "                 als N, nur die l\xE4ngste Folge der ersten Sender, die N Tage h\xE4lt\n"
    "\n"
    "Kanallisten und Listen d\xFCrfen mit gzip oder xz gepackt sein.\n"
    "Der Weg zum Receiver:\n"
    "  korvan-channels --map kanalliste.xml -o sender.txt liste.xml\n"
    "  korvan liste.xml COM1\n"
    "\n"
    "Variable: KORVAN_TODAY   JJJJ-MM-TT: dieses Datum gilt als heute\n"
    "Exit-Status: 0 fertig, 1 fehlgeschlagen, 2 falscher Aufruf\n";

struct Options {
  bool help = false;
  bool version = false;
  std::optional<std::string> map_file;
  std::string position = "19.2E";
  // The default position is also a value a user can type, so this flag is what lets parse_options
  // refuse --position without --map.
  bool position_given = false;
  // "-" stands for standard output. parse_options guarantees a value whenever map_file has one,
  // and both run_channels and write_sender_map dereference it on that ground.
  std::optional<std::string> output;
  bool force = false;
  std::optional<std::string> only_file;
  std::optional<int> days;
  std::vector<std::string> listings;
};

// Digits and nothing else: "+5" and " 5" are refused, "007" gives 7, 0 gives nothing. Four
// characters at most keep the result within 9999, so the sum cannot overflow.
std::optional<int> day_count_of(const std::string& text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int days = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    days = days * 10 + (c - '0');
  }
  if (days < 1) return std::nullopt;
  return days;
}

// Nothing when the command line is wrong; `complaint` then says why.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string* complaint) {
  Options options;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The branches with args[++i] rely on the missing-value branch standing before them. A value
    // is taken as it comes, even with a dash in front, which is how "-o -" works.
    const bool has_value = i + 1 < args.size();
    // A lone - is a listing name here, not an option, and after -- so is everything that follows.
    if (options_end || arg == "-" || !arg.starts_with("-")) {
      options.listings.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "-V" || arg == "--version") {
      options.version = true;
    } else if (arg == "--force") {
      options.force = true;
    } else if ((arg == "--map" || arg == "--position" || arg == "-o" || arg == "--only" || arg == "--days") &&
               !has_value) {
      *complaint = arg + " ohne Wert";
      return std::nullopt;
    } else if (arg == "--map") {
      options.map_file = args[++i];
    } else if (arg == "--position") {
      options.position = args[++i];
      options.position_given = true;
    } else if (arg == "-o") {
      options.output = args[++i];
    } else if (arg == "--only") {
      options.only_file = args[++i];
    } else if (arg == "--days") {
      options.days = day_count_of(args[++i]);
      if (!options.days) {
        *complaint = "--days erwartet eine Zahl von 1 bis 9999";
        return std::nullopt;
      }
    } else {
      *complaint = "unbekannte Option " + arg;
      return std::nullopt;
    }
  }
  // Help and version need no listing, so they leave before the checks below; a fault met in the
  // loop still wins, wherever it stands.
  if (options.help || options.version) return options;
  if (options.listings.empty() || options.listings.size() > 2) {
    *complaint = "eine oder zwei Listen erwartet";
    return std::nullopt;
  }
  if (!options.map_file &&
      (options.output || options.force || options.only_file || options.days || options.position_given)) {
    *complaint = "-o, --force, --only, --days und --position gelten nur mit --map";
    return std::nullopt;
  }
  // Done for the default too. write_sender_map dereferences the same lookup without asking again,
  // so this check has to stay ahead of it.
  if (!reception_place_of(options.position)) {
    *complaint = "unbekannte Empfangsposition '" + shown_input(options.position) +
                 "' (erwartet z. B. 19.2E, 13E, 5W, T oder C)";
    return std::nullopt;
  }
  if (options.map_file && !options.output) {
    *complaint = "--map braucht -o DATEI (oder -o - f\xFCr die Standardausgabe)";
    return std::nullopt;
  }
  return options;
}

// Reads every listing into the survey; false (reported) when one cannot be
// opened or read, or when it must be read again (`again`) and cannot: a
// pipe gives its bytes once.
bool survey_listings(const std::vector<std::string>& names, bool again, ListingSurvey& survey, Console& errors) {
  for (const std::string& name : names) {
    std::unique_ptr<FileSource> file = FileSource::open(name);
    if (file == nullptr) {
      report_missing_file(errors, name);
      return false;
    }
    // Asked before the source is moved into recognise_guide, after which file is empty.
    const bool plain_file = file->restartable();
    if (again && !plain_file) {
      errors.err_with_name("Fehler: '", name, "' ist keine Datei; --days liest die Listen noch einmal\n");
      return false;
    }
    RecognisedGuide listing = recognise_guide(std::move(file), plain_file);
    if (listing.fault) {
      report_file_fault(errors, name, listing.fault);
      return false;
    }
    if (listing.kind != GuideKind::listing) {
      errors.err_with_name("Fehler: Datei '", name, "' ist keine XMLTV-Liste\n");
      return false;
    }
    XmltvError error;
    if (!survey.read(*listing.bytes, &error)) {
      // Damaged bytes can also make the parse fail, so the source is asked first; otherwise a
      // broken gzip file would be reported as bad XML.
      if (const SourceFault fault = listing.bytes->fault()) {
        report_file_fault(errors, name, fault);
      } else {
        report_refused_listing(name, error, errors);
      }
      return false;
    }
  }
  return true;
}

// The day is a Modified Julian Day: 52925 gives 13.10.2003.
std::string date_text(std::int32_t day) {
  const CalendarDate date = civil_from_mjd(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day, date.month, date.year);
  return text;
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string channel_id_shown(std::string_view id) { return shown_input(listing_text(id, 1024), 40); }

std::string channel_name_shown(const SurveyedChannel& channel) {
  return channel.display_names.empty() ? std::string("-") : shown_input(channel.display_names[0], 40);
}

// The listing's channels, one line each, and the totals.
void print_survey(const ListingSurvey& survey, Console& console) {
  // The starting widths cover the headings Kennung and Name. The rest is measured on the text as
  // shown, not on the raw id, because that is what gets padded below.
  std::size_t id_width = 8;
  std::size_t name_width = 4;
  for (const SurveyedChannel& channel : survey.channels()) {
    id_width = std::max(id_width, channel_id_shown(channel.id).size());
    name_width = std::max(name_width, channel_name_shown(channel).size());
  }
  console.out(padded("Kennung", id_width) + "  " + padded("Name", name_width) +
              "  Sendungen  erster Tag  letzter Tag  ohne Ende  Zeitzonen\n");
  long programmes = 0;
  long without_stop = 0;
  long unreadable = 0;
  // Start the wrong way round so that the first dated channel sets both. If first is still above
  // last after the loop, the totals leave the dates out.
  std::int32_t first = INT32_MAX;
  std::int32_t last = INT32_MIN;
  for (const SurveyedChannel& channel : survey.channels()) {
    programmes += channel.programmes;
    without_stop += channel.without_stop;
    unreadable += channel.unreadable_starts;
    first = std::min(first, channel.first_day);
    last = std::max(last, channel.last_day);
    // A channel whose first day lies after its last has no dated programme and shows - in both
    // columns.
    const bool dated = channel.first_day <= channel.last_day;
    std::string zones;
    for (const std::string& form : channel.zone_forms) zones += (zones.empty() ? "" : ", ") + form;
    char numbers[96];
    // The strings from date_text live until the call ends, so their c_str() may be passed. Two
    // counts of at most 20 characters, the dates and the gaps stay below 96.
    std::snprintf(numbers, sizeof numbers, "  %9ld  %-10s  %-11s  %9ld  ", channel.programmes,
                  dated ? date_text(channel.first_day).c_str() : "-", dated ? date_text(channel.last_day).c_str() : "-",
                  channel.without_stop);
    console.out(padded(channel_id_shown(channel.id), id_width) + "  " + padded(channel_name_shown(channel), name_width) +
                numbers + (zones.empty() ? "-" : zones) + "\n");
  }
  std::string totals = "Zusammen: " + std::to_string(survey.channels().size()) + " Sender, " +
                       std::to_string(programmes) + " Sendungen";
  if (first <= last) totals += " vom " + date_text(first) + " bis " + date_text(last);
  totals += ", " + std::to_string(without_stop) + " ohne brauchbares Ende";
  if (unreadable > 0) totals += ", " + std::to_string(unreadable) + " mit unlesbarer Startzeit";
  console.out(totals + "\n");
}

// A listing channel that the map gives a service.
struct MappedChannel {
  // Points into survey.channels(), so the survey must stay alive and unchanged while a
  // MappedChannel is in use.
  const SurveyedChannel* channel;
  ServiceTriplet service;
};

// The channels chosen by the lines of an --only file, in its order; lines
// that name no listing channel are reported.
std::optional<std::vector<const SurveyedChannel*>> only_channels(const std::string& path, const ListingSurvey& survey,
                                                                 Console& errors) {
  std::string text;
  if (!read_table_file(path, &text, errors)) {
    report_missing_file(errors, path);
    return std::nullopt;
  }
  std::vector<const SurveyedChannel*> chosen;
  std::unordered_set<const SurveyedChannel*> taken;
  std::size_t pos = 0;
  long line_number = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // A last line without a line break runs to the end of the text; pos then becomes one past the
    // size, which ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    while (!line.empty() && is_xml_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_xml_blank(line.back())) line.remove_suffix(1);
    // Tested after trimming, so an indented # also starts a comment. Skipped lines have been
    // counted already, which keeps the reported line numbers those of the file.
    if (line.empty() || line.front() == '#') continue;
    // This lookup goes first, and a display name counts only if it finds nothing. Among channels
    // that share a name the first in the survey wins, since the loop goes no further once found is
    // set.
    const SurveyedChannel* found = survey.find(line);
    for (const SurveyedChannel& channel : survey.channels()) {
      if (found != nullptr) break;
      for (const std::string& name : channel.display_names) {
        if (equal_ignoring_ascii_case(name, line)) found = &channel;
      }
    }
    if (found == nullptr) {
      errors.err_with_name("", path, ", Zeile " + std::to_string(line_number) + ": kein Sender der Listen: " +
                                         shown_input(line) + "\n");
      // An unmatched line is no failure: the rest of the file still counts, and the result may
      // even be an empty list, which differs from the nullopt for an unreadable file.
      continue;
    }
    // A channel named twice, say by id and by name, keeps its first place and is chosen once.
    if (taken.insert(found).second) chosen.push_back(found);
  }
  return chosen;
}

// The rows for the first `count` mapped channels, and the built-in rows
// unless `only`; the channels whose id no line can carry go to `unfit`.
SenderRows rows_for(const std::vector<MappedChannel>& mapped, std::size_t count, bool only,
                    const std::set<ServiceTriplet>& given, std::vector<const SurveyedChannel*>* unfit,
                    std::vector<std::string>* builtin_left_out) {
  // Trial runs pass null for both lists, as they need the text and no reports.
  SenderRows rows;
  for (std::size_t i = 0; i < count; ++i) {
    const SurveyedChannel& channel = *mapped[i].channel;
    if (!rows.add_mapped(row_name_base(channel.display_names, channel.id), mapped[i].service, channel.id) &&
        unfit != nullptr) {
      unfit->push_back(&channel);
    }
  }
  if (!only) {
    // given holds the services of all mapped channels, also those past count. A channel that
    // --days cuts off therefore does not come back through a built-in row for its service.
    std::vector<std::string> left_out = rows.add_builtin(given);
    if (builtin_left_out != nullptr) *builtin_left_out = std::move(left_out);
  }
  return rows;
}

std::string days_text(int days) { return days == 1 ? "1 ganzen Tag" : std::to_string(days) + " ganze Tage"; }

// What the image holds with `channels` channels.
std::string held_text(const HeldDays& held, std::size_t channels) {
  const std::string with = "Mit " + std::to_string(channels) + (channels == 1 ? " Sender" : " Sendern");
  // Without a full image the day count says nothing, so it is not read: everything in the listings
  // fitted.
  if (!held.full) return with + " ist das Abbild nicht voll: es h\xE4lt alle Tage der Listen.\n";
  if (held.whole_days <= 0) return with + " h\xE4lt das Abbild keinen ganzen Tag ab heute.\n";
  return with + " h\xE4lt das Abbild " + days_text(held.whole_days) + " ab heute (bis einschlie\xDF" "lich " +
         date_text(static_cast<std::int32_t>(held.last_whole_day)) + ").\n";
}

// The number of mapped channels, from the first on, whose rows the
// image holds for `days` whole days: all when they all fit, else the
// longest such prefix. Each count is tried with the rows as they would be
// written; more channels never hold more days, so the search halves.
std::size_t days_prefix(int days, const std::vector<MappedChannel>& mapped, bool only,
                        const std::set<ServiceTriplet>& given, DayCapacity& capacity, Console& console) {
  const auto held_with = [&](std::size_t count) {
    return capacity.held_days(rows_for(mapped, count, only, given, nullptr, nullptr).text());
  };
  const HeldDays all = held_with(mapped.size());
  console.note(held_text(all, mapped.size()));
  if (all.holds(days)) return mapped.size();
  // held is a count taken to fit and too_many one known not to: 0 needs no trial and the full
  // count has just failed. With 10 channels of which 6 fit, the middles are 5 (fits), 7 (does not)
  // and 6 (fits), and the loop ends at held 6 and too_many 7.
  std::size_t held = 0;
  std::size_t too_many = mapped.size();
  HeldDays held_days;
  while (too_many - held > 1) {
    const std::size_t middle = held + (too_many - held) / 2;
    const HeldDays tried = held_with(middle);
    if (tried.holds(days)) {
      held = middle;
      held_days = tried;
    } else {
      too_many = middle;
    }
  }
  std::string text = "F\xFCr " + days_text(days) + ": nur die ersten " + std::to_string(held) + " Sender. ";
  // held_days is filled only by a trial that fitted, so with held at 0 it has nothing to tell.
  text += held == 0 ? std::string("Schon der erste Sender allein h\xE4lt weniger.\n") : held_text(held_days, held);
  text += "Ausgelassen (" + std::to_string(mapped.size() - held) + " Sender):\n";
  for (std::size_t i = held; i < mapped.size(); ++i) {
    const SurveyedChannel& channel = *mapped[i].channel;
    text += "  " + shown_input(row_name_base(channel.display_names, channel.id)) + " (" + channel_id_shown(channel.id) +
            ")\n";
  }
  console.note(text);
  return held;
}

int write_sender_map(const Options& options, const ListingSurvey& survey, ChannelsEnvironment& environment) {
  Console& console = environment.console;
  ErrorSideConsole errors(console);
  // Checked with the command line.
  const ReceptionPlace place = *reception_place_of(options.position);

  // The map keeps only what the listings name.
  std::unordered_set<std::string> wanted;
  for (const SurveyedChannel& channel : survey.channels()) wanted.insert(folded_id(channel.id));
  ChannelMap map(place);
  // Has to come before read_stored, which is when the entries are taken in.
  map.keep_only(wanted);
  std::unique_ptr<FileSource> map_file = FileSource::open(*options.map_file);
  if (map_file == nullptr) {
    report_missing_file(errors, *options.map_file);
    return kFailed;
  }
  XmlRefusal refusal;
  SourceFault fault;
  if (!map.read_stored(std::move(map_file), &refusal, &fault)) {
    if (fault) {
      report_file_fault(errors, *options.map_file, fault);
    } else {
      char place_text[80];
      std::snprintf(place_text, sizeof place_text, "', Zeile %lu, Spalte %lu: ", refusal.line, refusal.column);
      errors.err_with_name("Fehler: Kanalliste '", *options.map_file,
                           std::string(place_text) + std::string(refusal.reason) + "\n");
    }
    return kFailed;
  }

  // The order here becomes the order of the rows and decides which channels --days drops, since it
  // cuts from the end: the --only file's order, or else the survey's.
  std::vector<const SurveyedChannel*> chosen;
  if (options.only_file) {
    std::optional<std::vector<const SurveyedChannel*>> only = only_channels(*options.only_file, survey, errors);
    if (!only) return kFailed;
    chosen = std::move(*only);
  } else {
    for (const SurveyedChannel& channel : survey.channels()) chosen.push_back(&channel);
  }
  std::vector<MappedChannel> mapped;
  std::set<ServiceTriplet> given;
  UnknownChannels unknown;
  for (const SurveyedChannel* channel : chosen) {
    const ServiceReference* service = map.find(channel->id);
    // No service at this position: the channel gets no row, and its programmes are counted for the
    // report at the end.
    if (service == nullptr) {
      unknown.add_programmes(row_name_base(channel->display_names, channel->id), channel->id, channel->programmes);
      continue;
    }
    const ServiceTriplet triplet{service->service_id, service->transport_stream_id, service->original_network_id};
    mapped.push_back(MappedChannel{channel, triplet});
    // Two channels may share a service; both stay in mapped while the set holds it once.
    given.insert(triplet);
  }

  const bool only = options.only_file.has_value();
  std::size_t written = mapped.size();
  if (options.days) {
    // korvan finds "genre.txt" beside "sender.txt".
    const std::filesystem::path folder =
        *options.output == "-" ? std::filesystem::path() : std::filesystem::path(*options.output).parent_path();
    // For -o out/sender.txt this is out/genre.txt; for a bare name or - the folder is empty and
    // the path is plain genre.txt, relative to the working directory.
    DayCapacity capacity(environment.clock, options.listings, (folder / "genre.txt").string());
    written = days_prefix(*options.days, mapped, only, given, capacity, console);
  }
  std::vector<const SurveyedChannel*> unfit;
  std::vector<std::string> builtin_left_out;
  // Built again for the final count, now with the two lists, so that unfit ids and omitted
  // built-in names are reported once and not for each trial.
  const SenderRows rows = rows_for(mapped, written, only, given, &unfit, &builtin_left_out);

  console.note("Kanalliste: " + std::to_string(map.service_lines()) + " Zeilen mit Diensten, " +
               std::to_string(map.skipped_lines()) + " \xFC" "bersprungen; Position " + options.position + "\n");
  for (const SurveyedChannel* channel : unfit) {
    console.err("Kennung kann in sender.txt nicht stehen (Komma, Zeichen au\xDF" "erhalb ASCII, zu lang): " +
                channel_id_shown(channel->id) + "\n");
  }
  for (const std::string& name : builtin_left_out) {
    console.note("Eingebaute Zeile ausgelassen, ihr Name ist schon vergeben: " + name + "\n");
  }
  // Checked before anything is written, so an existing output file stays as it was. Built-in rows
  // count towards the limit as well as mapped ones.
  if (rows.size() > kMaxSenderRows) {
    console.err("Fehler: " + std::to_string(rows.size()) + " Senderzeilen, sender.txt fasst h\xF6" "chstens " +
                std::to_string(kMaxSenderRows) + "; mit --only oder --days weniger Sender w\xE4hlen\n");
    return kFailed;
  }

  const std::string text = rows.text();
  if (*options.output == "-") {
    if (!environment.write_standard_output(text)) {
      console.err("Fehler: Standardausgabe kann nicht geschrieben werden\n");
      return kFailed;
    }
  } else {
    // Refers to the bytes of text by pointer and length, so text has to outlive the replace_file
    // call.
    const ByteRange part{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    const WriteFailure failure = replace_file(*options.output, {&part, 1});
    if (failure != WriteFailure::none) {
      report_unwritable_file(errors, *options.output);
      console.err(write_failure_reason(failure) + "\n");
      return kFailed;
    }
  }
  // rows_for looks at the first written channels alone, so unfit cannot be longer than written and
  // the difference does not go below zero.
  console.note("sender.txt: " + std::to_string(rows.size()) + " Zeilen, " +
               std::to_string(written - unfit.size()) + " Sender aus der Kanalliste\n");
  if (!unknown.empty()) {
    console.note("Sender, die die Kanalliste an der Position " + options.position +
                 " nicht kennt: " + std::to_string(unknown.channel_count()) + " mit " +
                 programmes_text(unknown.programme_count()) + ", die nicht ins Abbild kommen.\n" +
                 unknown.report_rows());
  }
  return kDone;
}

}  // namespace

int run_channels(const std::vector<std::string>& args, ChannelsEnvironment& environment) {
  Console& console = environment.console;
  std::string complaint;
  const std::optional<Options> options = parse_options(args, &complaint);
  if (!options) {
    console.err("korvan-channels: " + complaint + "\n");
    console.err(kShortUsage);
    return kBadCommandLine;
  }
  if (options->help) {
    console.out(kShortUsage);
    console.out("\n");
    console.out(kHelp);
    return kDone;
  }
  if (options->version) {
    console.out(std::string("korvan-channels ") + kVersion + "\n");
    return kDone;
  }
  // Looked at before the listings are read, so a refusal costs no long survey. output has a value
  // here because parse_options insists on -o with --map.
  if (options->map_file && *options->output != "-" && !options->force) {
    std::error_code error;
    // The error_code form reports through error instead of throwing; when the path cannot be
    // examined it returns false and the run goes on to the write, which has its own failure
    // report.
    if (std::filesystem::exists(*options->output, error)) {
      console.err_with_name("Fehler: Datei '", *options->output, "' gibt es schon (--force ersetzt sie)\n");
      return kFailed;
    }
  }
  ErrorSideConsole errors(console);
  ListingSurvey survey(environment.clock.zone());
  // --days converts the listings by trial, which reads them a second time, so the survey has to
  // insist on files that can be read again.
  if (!survey_listings(options->listings, options->days.has_value(), survey, errors)) return kFailed;
  if (!options->map_file) {
    print_survey(survey, console);
    return kDone;
  }
  return write_sender_map(*options, survey, environment);
}

}  // namespace korvan::channels
