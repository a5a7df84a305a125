#include "driver/driver.h"

#include <exception>
#include <new>

#include "channels/channel_table.h"
#include "common/ascii.h"
#include "common/interrupt.h"
#include "common/version.h"
#include "driver/help_text.h"
#include "driver/upload_report.h"
#include "guide/conversion.h"
#include "channels/sender_file.h"
#include "guide/genre_file.h"
#include "image/image_writer.h"
#include "driver/checked_upload.h"
#include "link/upload_dots.h"

namespace korvan {
namespace {

constexpr const char* kBanner = "\nKORVAN - Konvertierung von Movieguide-Dateien ins Nox-EPG-Format";
constexpr const char* kUsage =
    "\nAufruf (fuer 10/2003):\n  KORVAN mguide_d_s_10_03.txt mguide_d_s_11_03.txt COM1\n";

// A ready image: a name longer than ".bin" that ends in it.
bool names_ready_image(const std::string& path) {
  return path.size() > 4 && ends_with_ignoring_ascii_case(path, ".bin");
}

// An absolute path names its file by itself; putting the program folder in
// front of it would name a file that does not exist.
bool is_absolute_path(const std::string& path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;
  char c = path[0];
  return path.size() >= 2 && path[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

// Help, version, port list or a command line that cannot be read: each
// answered on its own, without the banner.
int answer_request(const CommandLine& command, DriverEnvironment& environment) {
  Console& console = environment.console;
  switch (command.request) {
    case Request::help:
      console.out(help_text());
      return kExitDone;
    case Request::version:
      console.out(std::string("korvan ") + kVersion + "\n");
      return kExitDone;
    case Request::list_ports:
      console.out_as_received(port_listing(environment.list_ports()));
      return kExitDone;
    case Request::bad_option:
    case Request::run:
      break;
  }
  console.err_as_received("korvan: unbekannte Option '" + command.bad_option + "'\n");
  console.err(short_usage());
  return kExitBadCommandLine;
}

void show_hints(const CommandLine& command, bool upload_may_follow, Console& console) {
  for (const std::string& hint : command.hints) console.note_as_received("Hinweis: " + hint + "\n");
  // Where no variable chose the device, COMn is a ttyS device, which is
  // rarely where a receiver's cable is.
  const int number = command.port_number;
  if (upload_may_follow && command.port_device.empty() && number > 0 && !port_named_by_variable(number)) {
    const std::string device = device_of_com_port(number);
    if (!device.empty()) {
      console.note_as_received("Hinweis: COM" + std::to_string(number) + " ist hier " + device + "; KORVAN_COM" +
                               std::to_string(number) + " nennt ein anderes Geraet, korvan --list-ports zeigt alle"
                               " Ports.\n");
    }
  }
}

// After a port that did not open: the ports that do exist.
void show_existing_ports(DriverEnvironment& environment) {
  environment.console.note_as_received("Vorhandene Ports:\n" + port_listing(environment.list_ports()));
}

// The upload of the image at `path`, with its progress and verdict on
// standard error and, when the port did not open, the ports that exist.
// `image` holds the bytes of the image just converted; without them the
// file at `path` is read.
int upload_with_report(const std::string& path, const std::vector<std::uint8_t>* image, std::int16_t port_number,
                       const PortOpener& open_port, const bool& port_failed, DriverEnvironment& environment) {
  Console& console = environment.console;
  UploadDots dots(console);
  UploadReport report(console);
  UploadOptions options;
  // The dots first: a pass's header on standard output comes before what
  // the report writes as the pass begins.
  if (shows_upload_dots(console)) options.observers.push_back(&dots);
  options.observers.push_back(&report);
  const int status = image != nullptr
                         ? upload_checked_bytes(path, *image, port_number, open_port, console, options)
                         : upload_checked_image(path, port_number, open_port, console, options);
  if (port_failed) show_existing_ports(environment);
  return status;
}

// The run after the command line asked for one.
int run_course(const std::vector<std::string>& args, const CommandLine& command, DriverEnvironment& environment);

// A failure that no part of the run expected ends it here, before the
// image is replaced.
void report_unexpected_end(Console& console, const char* what) {
  std::string text = "Fehler: korvan bricht ab, ";
  text += what == nullptr ? "ein unerwarteter Fehler trat auf"
                          : std::string("ein unerwarteter Fehler trat auf (") + what + ")";
  console.err(text + "; ein vorhandenes Abbild bleibt unver\xE4ndert.\n");
}

}  // namespace

std::string program_dir_of(const std::string& program_path) {
  size_t cut = program_path.find_last_of(":\\");
  return cut == std::string::npos ? std::string() : program_path.substr(0, cut + 1);
}

int run_korvan(const std::vector<std::string>& args, DriverEnvironment& environment) {
  Console& console = environment.console;
  try {
    const CommandLine command = classify_arguments(args, environment.is_character_device);
    if (command.request != Request::run) return answer_request(command, environment);
    return run_course(args, command, environment);
  } catch (const std::bad_alloc&) {
    console.err("Fehler: korvan bricht ab, der Arbeitsspeicher reicht nicht; ein vorhandenes Abbild bleibt "
                "unver\xE4ndert.\n");
  } catch (const std::exception& error) {
    report_unexpected_end(console, error.what());
  } catch (...) {
    report_unexpected_end(console, nullptr);
  }
  return kExitFailed;
}

namespace {

int run_course(const std::vector<std::string>& args, const CommandLine& command, DriverEnvironment& environment) {
  Console& console = environment.console;
  console.set_quiet(command.quiet);
  const std::string program_dir = program_dir_of(args.empty() ? std::string() : args[0]);

  ChannelTable table;
  load_sender_file(program_dir + "sender.txt", table, console);

  // Once the new image is in place, a run ended at once says so.
  NoteOnInterrupt image_written;
  const ImagePaths paths{program_dir + "filminfo.bin", program_dir + "hdfbin-1-1E0000.raw", &image_written};
  // The first two file arguments as typed, and the paths they name.
  std::string file_argument[2];
  std::string guide_path[2];
  for (std::size_t i = 0; i < command.files.size() && i < 2; ++i) {
    file_argument[i] = command.files[i];
    guide_path[i] = is_absolute_path(file_argument[i]) ? file_argument[i] : program_dir + file_argument[i];
  }
  // A device path is the port; the number then only has to allow the upload.
  const std::int16_t port_number = command.port_device.empty() ? command.port_number : std::int16_t{1};
  bool port_failed = false;
  const PortOpener open_port = [&](int number, std::string* reason) {
    std::unique_ptr<SerialPort> port = command.port_device.empty() ? environment.open_port(number, reason)
                                                                   : environment.open_device(command.port_device, reason);
    port_failed = port == nullptr;
    return port;
  };

  console.out(kBanner);
  console.out("\n  Dateien: ");
  console.out_as_received(file_argument[0]);
  console.out(" ");
  console.out_as_received(file_argument[1]);
  console.out("\n");
  if (!command.port_device.empty()) {
    console.out("  Port:    ");
    console.out_as_received(command.port_device);
    console.out("\n");
  } else if (port_number != 0) {
    console.print("  Port:    COM%hd\n", port_number);
  }
  show_hints(command, !command.files.empty(), console);

  if (names_ready_image(guide_path[0])) {
    return upload_with_report(guide_path[0], nullptr, port_number, open_port, port_failed, environment);
  }

  if (guide_path[0].empty()) {
    console.out(kUsage);
    return kExitDone;
  }
  // The user's words for the genres of listing categories, beside sender.txt.
  ListingGenreWords genre_words;
  load_genre_file(program_dir + "genre.txt", genre_words, console);
  Conversion conversion(table, environment.clock, console);
  conversion.use_genre_words(genre_words);
  ConversionResult converted;
  {
    // The conversion writes its progress line for each new title.
    GatheredOutput gathered(console);
    GuideFiles guides;
    converted = conversion.convert(guides, guide_path[0], guide_path[1], &paths, port_number > 0);
  }
  switch (converted.outcome) {
    case ConversionOutcome::image_written:
      break;
    case ConversionOutcome::no_event:
    case ConversionOutcome::guide_missing:
    case ConversionOutcome::guide_refused:
    case ConversionOutcome::image_not_written:
      return kExitFailed;
  }
  if (port_number <= 0) return kExitDone;
  // The bytes just written are the bytes checked and sent.
  const int status =
      upload_with_report(paths.image_path, &converted.image, port_number, open_port, port_failed, environment);
  // A stop during the upload ends the run too: the new image stays.
  if (status == kInterruptedExitStatus) console.err(std::string(kNewImageWritten) + "\n");
  return status;
}

}  // namespace

}  // namespace korvan
