/*
 * Runs the tool from arguments to exit status. parse_options settles which one output is wanted,
 * then run_inspect loads the optional channel list, reads the image and checks it; only an image
 * without a structural fault goes on to the listing, XMLTV, guide page or coverage report.
 * Warnings and the verdict line come last, on standard error when the output itself takes standard
 * output. Failures to read or write end the run with status 2, faults in the image with status 1.
 */
#include "inspect/inspect_command.h"

#include <cstdio>
#include <optional>

#include "channels/channel_table.h"
#include "check/image_validator.h"
#include "common/input_file.h"
#include "common/local_time.h"
#include "check/coverage.h"
#include "inspect/coverage_report.h"
#include "inspect/guide_page.h"
#include "inspect/image_file.h"
#include "inspect/image_listing.h"
#include "inspect/xmltv_writer.h"

namespace korvan::inspect {
namespace {

using check::check_image;
using check::Finding;
using check::ImageCheck;

// Far above any image a conversion can build (a first part below 512 KiB
// and descriptions below 2 MiB), yet small enough to hold in memory.
constexpr std::uint64_t kLongestFile = 64ull << 20;

// Goes to standard output for --help and to standard error for a command line that parse_options
// refuses. The last line repeats the exit statuses declared in the header, so both must change
// together.
constexpr const char* kUsage =
    "Aufruf: korvan-inspect [--check | -q] [--strict] [--sender DATEI] [--xmltv DATEI | --coverage] ABBILD\n"
    "        korvan-inspect --html DATEI [--strict] [--sender DATEI] ABBILD\n"
    "  Prüft ein EPG-Abbild (filminfo.bin) und listet seinen Inhalt.\n"
    "  --check, -q      nur die Warnungen und die Urteilszeile ausgeben\n"
    "  --strict         Warnungen (ungewöhnliche Werte) gelten als Fehler\n"
    "  --sender DATEI   Sendernamen und XMLTV-Kennungen aus einer Senderliste im\n"
    "                   Format von sender.txt\n"
    "  --xmltv DATEI    statt der Liste das Abbild als XMLTV-Datei (UTF-8) schreiben;\n"
    "                   - schreibt auf die Standardausgabe, Warnungen und Urteil\n"
    "                   dann auf die Standardfehlerausgabe\n"
    "  --coverage       statt der Liste je Sender die Tage, Sendetermine je Tag,\n"
    "                   die längste Lücke und die Überschneidungen, dann wie voll\n"
    "                   das Abbild ist\n"
    "  --html DATEI     eine Seite für den Browser schreiben: je Tag ein Raster der\n"
    "                   Sendungen nach Uhrzeit, eine Zeile je Sender (- für die\n"
    "                   Standardausgabe)\n"
    "Exit-Status: 0 Abbild in Ordnung (auch mit Warnungen), 1 Fehler im Abbild, 2 Datei nicht lesbar\n";

struct Options {
  bool verdict_only = false;
  bool strict = false;
  bool help = false;
  std::optional<std::string> sender_file;
  std::optional<std::string> xmltv_file;  // "-" for standard output
  bool coverage = false;
  std::optional<std::string> html_file;  // "-" for standard output
  std::string image_path;
};

// Returns nothing for a command line that cannot be run: an unknown option, a second image, no
// image without --help, or two outputs that exclude each other. Options may stand before or behind
// the image, and of a repeated option with a value the last one counts.
std::optional<Options> parse_options(const std::vector<std::string>& args) {
  Options options;
  // Kept apart from image_path because an empty argument also counts as an image, one that then
  // fails to open.
  bool have_image = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--check" || arg == "-q") {
      options.verdict_only = true;
    } else if (arg == "--strict") {
      options.strict = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--sender" && i + 1 < args.size()) {
      // The value is taken as it stands, even if it begins with a dash. As the last argument the
      // option has no value, matches none of these branches and ends up refused as an unknown
      // option.
      options.sender_file = args[++i];
    } else if (arg == "--xmltv" && i + 1 < args.size()) {
      options.xmltv_file = args[++i];
    } else if (arg == "--html" && i + 1 < args.size()) {
      options.html_file = args[++i];
    } else if (arg == "--coverage") {
      options.coverage = true;
    } else if (arg.starts_with("-") && arg != "-") {
      return std::nullopt;
    } else if (have_image) {
      return std::nullopt;
    } else {
      options.image_path = arg;
      have_image = true;
    }
  }
  if (!have_image && !options.help) return std::nullopt;
  // Each of these takes the place of the listing.
  if (options.coverage && (options.xmltv_file || options.verdict_only)) return std::nullopt;
  // --xmltv with --check is allowed: the file is written all the same, and --check then only drops
  // the byte line behind a fault.
  if (options.html_file && (options.xmltv_file || options.coverage || options.verdict_only)) return std::nullopt;
  return options;
}

// A channel list's bytes, read in text mode as the channel table reads it.
std::optional<std::string> read_text_file(const std::string& path) {
  InputFile file = open_input_file(path, "r");
  if (!file) return std::nullopt;
  std::string text;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) text.append(chunk, n);
  return text;
}

bool write_file(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // fwrite may only fill the buffer, so a full disk can show up as late as fclose. The file is
  // closed first in the return below, so that a short write does not leave it open.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// Only a count of 1 takes the singular; 0 gives "0 Warnungen".
std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Each offset is shown in decimal and hex, as in "Byte 34 (0x22)", the same form the fault line
// uses.
void print_oddities(const std::string& path, const std::vector<Finding>& oddities, Console& console) {
  for (const Finding& oddity : oddities) {
    console.print("%s: Warnung bei Byte %llu (0x%llX): %s\n", path.c_str(),
                  static_cast<unsigned long long>(oddity.offset), static_cast<unsigned long long>(oddity.offset),
                  oddity.text.c_str());
  }
}

}  // namespace

int run_inspect(const std::vector<std::string>& args, Console& console) {
  const std::optional<Options> options = parse_options(args);
  if (!options) {
    console.err(kUsage);
    return kImageUnreadable;
  }
  if (options->help) {
    console.out(kUsage);
    return kImageValid;
  }
  // A listing or page on standard output sends the verdicts to standard error.
  const bool page_to_stdout = options->xmltv_file == "-" || options->html_file == "-";
  // Declared whether needed or not, since `verdicts` may refer to it until the function returns.
  // Messages for the user go through `verdicts`, so that they cannot end up inside a page on
  // standard output.
  ErrorSideConsole error_side(console);
  Console& verdicts = page_to_stdout ? static_cast<Console&>(error_side) : console;

  ChannelTable channels;
  if (options->sender_file) {
    // Read before the image, so an unreadable list stops the run without a verdict on the image.
    // An empty list is no error.
    const std::optional<std::string> sender_text = read_text_file(*options->sender_file);
    if (!sender_text) {
      verdicts.print("%s: nicht lesbar\n", options->sender_file->c_str());
      return kImageUnreadable;
    }
    channels.load_sender_text(*sender_text);
  }

  const std::string& path = options->image_path;
  const ImageFile file = read_image_file(path, kLongestFile);
  if (!file.readable) {
    verdicts.print("%s: nicht lesbar: %s\n", path.c_str(), file.error.c_str());
    return kImageUnreadable;
  }

  ImageCheck check;
  if (file.longer_than_limit) {
    // The offset is that of the first byte past the limit, 67108864. read_image_file keeps limit +
    // 1 bytes, so print_byte_context can still show this byte in brackets. The cut-off bytes are
    // not checked, as they would give a misleading fault.
    check.fault = Finding{kLongestFile,
                          "Datei länger als 64 MiB, erwartet ein Abbild, wie es eine "
                          "Konvertierung erzeugt"};
  } else {
    check = check_image(file.bytes);
  }
  // Returns before any output is produced, so a faulty image neither creates nor overwrites an
  // XMLTV file or page. Warnings found before the fault are still listed, ahead of it.
  if (check.fault) {
    print_oddities(path, check.oddities, verdicts);
    const Finding& fault = *check.fault;
    verdicts.print("%s: Fehler bei Byte %llu (0x%llX): %s\n", path.c_str(), static_cast<unsigned long long>(fault.offset),
                  static_cast<unsigned long long>(fault.offset), fault.text.c_str());
    if (!options->verdict_only) print_byte_context(file.bytes, fault.offset, verdicts);
    return kImageFault;
  }

  if (options->xmltv_file) {
    const XmltvListing listing = write_xmltv(check.contents, channels, system_zone());
    if (page_to_stdout) {
      console.out(listing.text);
    } else if (!write_file(*options->xmltv_file, listing.text)) {
      verdicts.print("%s: nicht schreibbar\n", options->xmltv_file->c_str());
      // Shares status 2 with an unreadable image although the image itself passed; no verdict line
      // is printed then.
      return kImageUnreadable;
    }
    // The summary goes to standard error in either case, so that standard output holds nothing but
    // XML when the target is "-".
    console.err("XMLTV: " + plural(listing.channels, "Sender", "Sender") + ", " +
                plural(listing.programmes, "Sendung", "Sendungen") + "\n");
    if (listing.untitled_events > 0) {
      console.err(plural(listing.untitled_events, "Sendetermin", "Sendetermine") +
                  " ohne Titel ausgelassen: XMLTV verlangt einen Titel\n");
    }
  } else if (options->html_file) {
    const check::ImageCoverage coverage = check::measure_coverage(check.contents);
    // The header names the file without its folder.
    const std::size_t folder_end = path.find_last_of("/\\");
    const std::string name = folder_end == std::string::npos ? path : path.substr(folder_end + 1);
    // The input refers to contents, coverage and oddities by pointer; all three are locals that
    // outlive the call.
    const std::string page = guide_page(GuidePageInput{name, file.bytes.size(), &check.contents, &coverage,
                                                       &check.oddities},
                                        channels, system_zone());
    if (page_to_stdout) {
      console.out(page);
    } else if (!write_file(*options->html_file, page)) {
      verdicts.print("%s: nicht schreibbar\n", options->html_file->c_str());
      return kImageUnreadable;
    }
    console.err("Seite: " + plural(coverage.services.size(), "Sender", "Sender") + ", " +
                plural(static_cast<std::size_t>(coverage.days), "Tag", "Tage") + ", " +
                plural(coverage.events, "Sendetermin", "Sendetermine") + "\n");
  } else if (options->coverage) {
    print_coverage(check.contents, check::measure_coverage(check.contents), channels, console);
  } else if (!options->verdict_only) {
    print_listing(check.contents, channels, console);
  }
  print_oddities(path, check.oddities, verdicts);
  std::string details = plural(file.bytes.size(), "Byte", "Bytes");
  if (!check.oddities.empty()) details += ", " + plural(check.oddities.size(), "Warnung", "Warnungen");
  if (!check.contents.notes.empty()) details += ", " + plural(check.contents.notes.size(), "Hinweis", "Hinweise");
  // --strict changes only the wording and the status. The listing or file has already been written
  // by now, so a caller must go by the status. Notes do not count: an image with notes alone still
  // passes.
  if (options->strict && !check.oddities.empty()) {
    verdicts.print("%s: nicht in Ordnung mit --strict (%s)\n", path.c_str(), details.c_str());
    return kImageFault;
  }
  verdicts.print("%s: in Ordnung (%s)\n", path.c_str(), details.c_str());
  return kImageValid;
}

}  // namespace korvan::inspect
