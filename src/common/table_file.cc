/*
 * Loads a whole table into memory and converts it only when the detector finds UTF-8; other text
 * stays byte for byte as it was read.
 */
#include "common/table_file.h"

#include "common/byte_source.h"
#include "common/file_messages.h"
#include "common/text_mode_source.h"
#include "common/transliteration.h"

namespace korvan {

bool read_table_file(const std::string& path, std::string* text, Console& console) {
  std::unique_ptr<FileSource> file = FileSource::open(path);
  if (file == nullptr) return false;
  std::unique_ptr<ByteSource> source = text_mode(std::move(file));
  read_whole(*source, *text);
  Utf8Detector detector;
  detector.feed(*text);
  if (detector.is_utf8()) {
    // A view into *text, which stays valid because the converted text is built apart before it
    // replaces the old.
    std::string_view utf8 = *text;
    if (utf8.starts_with(kUtf8ByteOrderMark)) utf8.remove_prefix(kUtf8ByteOrderMark.size());
    *text = transliterate_to_windows1252(utf8);
    note_utf8_file(console, path);
  }
  return true;
}

}  // namespace korvan
