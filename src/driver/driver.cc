#include "driver/driver.h"

#include "channels/channel_table.h"
#include "common/ascii.h"
#include "common/c_scan.h"
#include "guide/conversion.h"
#include "image/image_writer.h"
#include "link/upload.h"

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

}  // namespace

std::string program_dir_of(const std::string& program_path) {
  size_t cut = program_path.find_last_of(":\\");
  return cut == std::string::npos ? std::string() : program_path.substr(0, cut + 1);
}

int run_korvan(const std::vector<std::string>& args, DriverEnvironment& environment) {
  Console& console = environment.console;
  const std::string program_dir = program_dir_of(args.empty() ? std::string() : args[0]);

  ChannelTable table;
  table.load_sender_file(program_dir + "sender.txt");

  const ImagePaths paths{program_dir + "filminfo.bin", program_dir + "hdfbin-1-1E0000.raw"};
  std::int16_t port_number = 1;
  std::string typed[2];
  std::string guide_path[2];
  int file_argument_count = 0;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (starts_with_ignoring_ascii_case(arg, "COM")) {
      port_number = atoi_16(std::string_view(arg).substr(3));
      continue;
    }
    if (file_argument_count < 2) {
      typed[file_argument_count] = arg;
      guide_path[file_argument_count] = is_absolute_path(arg) ? arg : program_dir + arg;
    }
    ++file_argument_count;
  }

  console.out(kBanner);
  console.print("\n  Dateien: %s %s\n", typed[0].c_str(), typed[1].c_str());
  if (port_number != 0) console.print("  Port:    COM%hd\n", port_number);

  if (names_ready_image(guide_path[0])) {
    return upload_exit_status(upload_image_file(guide_path[0], port_number, environment.open_port, console));
  }

  std::int32_t conversion_result = 0;
  bool conversion_ran = false;
  if (!guide_path[0].empty()) {
    Conversion conversion(table, environment.clock, console);
    conversion_result = conversion.convert_guides(guide_path[0], guide_path[1], paths);
    conversion_ran = true;
  } else {
    console.out(kUsage);
  }
  if (conversion_ran && conversion_result == 0) return 1;

  if (conversion_result > 20 && port_number > 0) {
    return upload_exit_status(upload_image_file(paths.image_path, port_number, environment.open_port, console));
  }
  return 0;
}

}  // namespace korvan
