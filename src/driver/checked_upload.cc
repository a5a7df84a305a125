/*
 * Uploads an image only after check_image has looked it over. The path variant reads the file and
 * hands its bytes to the other, which refuses overlong or faulty images, prints warnings for mere
 * oddities and then uploads. Whatever stops it before the upload ends in kExitFailed with nothing
 * sent to the port.
 */
#include "driver/checked_upload.h"

#include <cstdio>
#include <vector>

#include "check/image_validator.h"
#include "common/code_page.h"
#include "common/file_messages.h"
#include "common/input_file.h"
#include "driver/driver.h"

namespace korvan {
namespace {

// Far above the largest image a conversion builds (a first part below
// 512 KiB and descriptions below 2 MiB); a longer file is no image.
constexpr std::size_t kLongestImage = 8u << 20;
// Warnings shown one by one; the rest are counted.
constexpr std::size_t kWarningsShown = 20;

enum class ReadResult { read, missing, read_error };

ReadResult read_image(const std::string& path, std::vector<std::uint8_t>& bytes, Console& console) {
  InputFile file = open_input_file_or_report(path, "rb", console);
  if (!file) return ReadResult::missing;
  std::uint8_t chunk[65536];
  // Reading stops once the limit is passed, so at most one chunk beyond 8 MiB is kept. That excess
  // lets upload_checked_bytes tell a longer file from one of exactly 8 MiB.
  for (std::size_t n; bytes.size() <= kLongestImage && (n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  if (std::ferror(file.get())) {
    report_unreadable_file(console, path);
    return ReadResult::read_error;
  }
  return ReadResult::read;
}

std::string finding_line(const char* kind, const check::Finding& finding) {
  // The longest prefix fits: "Warnung" with a 20-digit offset and 16 hex digits takes 60
  // characters and the terminating zero. Offset 4096 reads "Warnung bei Byte 4096 (0x1000): ".
  char where[64];
  std::snprintf(where, sizeof where, "%s bei Byte %llu (0x%llX): ", kind,
                static_cast<unsigned long long>(finding.offset), static_cast<unsigned long long>(finding.offset));
  // The checker speaks UTF-8; this program's texts are Windows-1252.
  return where + utf8_to_windows1252_or_question_mark(finding.text) + "\n";
}

}  // namespace

int upload_checked_image(const std::string& path, std::int16_t port_number, const PortOpener& open_port,
                         Console& console, const UploadOptions& options) {
  std::vector<std::uint8_t> bytes;
  if (read_image(path, bytes, console) != ReadResult::read) return kExitFailed;
  return upload_checked_bytes(path, bytes, port_number, open_port, console, options);
}

int upload_checked_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::int16_t port_number,
                         const PortOpener& open_port, Console& console, const UploadOptions& options) {
  check::ImageCheck check;
  // The size is tested first, so that the checker is not run on an overlong file, of which only
  // the beginning may have been read.
  if (bytes.size() > kLongestImage) {
    check.fault = check::Finding{kLongestImage, "Datei länger als 8 MiB, erwartet ein Abbild, wie es eine "
                                                "Konvertierung erzeugt"};
  } else {
    check = check::check_image(bytes);
  }
  if (!check.valid()) {
    console.out_with_name("\n Fehler: Datei '", path, "' ist kein gueltiges EPG-Abbild!\n");
    console.err(finding_line("Fehler", *check.fault));
    return kExitFailed;
  }
  for (std::size_t i = 0; i < check.oddities.size() && i < kWarningsShown; ++i) {
    console.note(finding_line("Warnung", check.oddities[i]));
  }
  // With 23 oddities, 20 are printed and this line counts the other 3.
  if (check.oddities.size() > kWarningsShown) {
    console.note("... und " + std::to_string(check.oddities.size() - kWarningsShown) + " weitere Warnungen\n");
  }
  return upload_exit_status(upload_image(bytes, port_number, open_port, console, options));
}

}  // namespace korvan
