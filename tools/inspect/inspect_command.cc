#include "inspect/inspect_command.h"

#include <optional>

#include "channels/channel_table.h"
#include "inspect/image_file.h"
#include "inspect/image_listing.h"
#include "inspect/image_validator.h"

namespace korvan::inspect {
namespace {

// Far above any image a conversion can build (a first part below 512 KiB
// and descriptions below 2 MiB), yet small enough to hold in memory.
constexpr std::uint64_t kLongestFile = 64ull << 20;

constexpr const char* kUsage =
    "Aufruf: korvan-inspect [--check | -q] [--strict] [--sender DATEI] ABBILD\n"
    "  Prüft ein EPG-Abbild (filminfo.bin) und listet seinen Inhalt.\n"
    "  --check, -q      nur die Warnungen und die Urteilszeile ausgeben\n"
    "  --strict         Warnungen (ungewöhnliche Werte) gelten als Fehler\n"
    "  --sender DATEI   Sendernamen aus einer Senderliste im Format von sender.txt\n"
    "Exit-Status: 0 Abbild in Ordnung (auch mit Warnungen), 1 Fehler im Abbild, 2 Datei nicht lesbar\n";

struct Options {
  bool verdict_only = false;
  bool strict = false;
  bool help = false;
  std::optional<std::string> sender_file;
  std::string image_path;
};

std::optional<Options> parse_options(const std::vector<std::string>& args) {
  Options options;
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
      options.sender_file = args[++i];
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
  return options;
}

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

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
  ChannelTable channels;
  if (options->sender_file && !channels.load_sender_file(*options->sender_file)) {
    console.print("%s: nicht lesbar\n", options->sender_file->c_str());
    return kImageUnreadable;
  }

  const std::string& path = options->image_path;
  const ImageFile file = read_image_file(path, kLongestFile);
  if (!file.readable) {
    console.print("%s: nicht lesbar: %s\n", path.c_str(), file.error.c_str());
    return kImageUnreadable;
  }

  ImageCheck check;
  if (file.longer_than_limit) {
    check.fault = Finding{kLongestFile,
                          "Datei länger als 64 MiB, erwartet ein Abbild, wie es eine "
                          "Konvertierung erzeugt"};
  } else {
    check = check_image(file.bytes);
  }
  if (check.fault) {
    print_oddities(path, check.oddities, console);
    const Finding& fault = *check.fault;
    console.print("%s: Fehler bei Byte %llu (0x%llX): %s\n", path.c_str(), static_cast<unsigned long long>(fault.offset),
                  static_cast<unsigned long long>(fault.offset), fault.text.c_str());
    if (!options->verdict_only) print_byte_context(file.bytes, fault.offset, console);
    return kImageFault;
  }

  if (!options->verdict_only) print_listing(check.contents, channels, console);
  print_oddities(path, check.oddities, console);
  std::string details = plural(file.bytes.size(), "Byte", "Bytes");
  if (!check.oddities.empty()) details += ", " + plural(check.oddities.size(), "Warnung", "Warnungen");
  if (!check.contents.notes.empty()) details += ", " + plural(check.contents.notes.size(), "Hinweis", "Hinweise");
  if (options->strict && !check.oddities.empty()) {
    console.print("%s: nicht in Ordnung mit --strict (%s)\n", path.c_str(), details.c_str());
    return kImageFault;
  }
  console.print("%s: in Ordnung (%s)\n", path.c_str(), details.c_str());
  return kImageValid;
}

}  // namespace korvan::inspect
