#pragma once
// Ends every conversion: orders and measures the events, writes the index
// in front of the title records, closes the first part on a 16-byte
// boundary, turns the description records' title offsets into image
// offsets, replaces "filminfo.bin" and prints the summary.

#include <cstdint>
#include <array>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/interrupt.h"
#include "image/epg_stores.h"
#include "image/file_replace.h"

namespace korvan {

// Writes the header ("Info" and eight zero bytes), the index of the events
// in their present order and the end marker: index_size bytes at `out`.
// The group sizes must have been set by compute_index_size on that order.
void write_index(const EventEntry* events, std::int32_t count, std::int32_t index_size, std::uint8_t* out);

// Adds `index_size` to the title offset of every description record.
void relocate_descriptions(std::uint8_t* pool, std::int32_t length, std::int32_t index_size);

// The image as it lies in the stores after compose_image.
struct ComposedImage {
  std::int32_t index_size = 0;
  std::int32_t title_block_size = 0;
  std::int32_t first_part_size = 0;
  std::int32_t description_size = 0;  // without the terminator
  const std::uint8_t* first_part = nullptr;
  const std::uint8_t* descriptions = nullptr;  // followed by the 4-byte terminator
};

// Builds the whole image in place in the stores (they are consumed: the
// title pool then holds the first part). Runs once per conversion.
ComposedImage compose_image(EpgStores& stores);

// The image file as it lies in the stores: the first part, then the
// descriptions with their terminator. Every user of a built image's bytes
// (the file, the check before an upload, the fuzz targets) takes them from
// here, the file without copying them.
std::array<ByteRange, 2> image_file_parts(const ComposedImage& image);
// The same bytes in one piece.
std::vector<std::uint8_t> image_file_bytes(const ComposedImage& image);

struct ImagePaths {
  std::string image_path;      // "filminfo.bin" in the program folder
  std::string old_image_path;  // "hdfbin-1-1E0000.raw", only ever deleted
  // Armed with kNewImageWritten as the new image replaces the old one, so
  // that a run ended at once from then on says so; none: nothing is said.
  NoteOnInterrupt* replaced_note = nullptr;
};

// What a run that a signal ends after the new image replaced the old one
// says on standard error (plain ASCII: a signal handler writes it).
inline constexpr const char* kNewImageWritten = "Abgebrochen; das neue Abbild filminfo.bin ist schon geschrieben.";

// What build_image did with the image.
enum class ImageOutcome {
  written,      // the new image replaced the old one (or is kept in memory)
  no_event,     // nothing to write: an old image stays as it was
  not_written,  // the file could not be written (reported): an old image stays
};

// compose_image, then the files when `paths` is given, the summary, and
// the image file's bytes into `file_bytes` when it is given (none without
// an event); the sizes of its parts into `composed` when it is given.
ImageOutcome build_image(EpgStores& stores, const ImagePaths* paths, Console& console,
                         std::vector<std::uint8_t>* file_bytes = nullptr, ComposedImage* composed = nullptr);

// The summary of a conversion: start times, films and repeats, and the
// sizes of index, title records and `description_bytes` of descriptions
// (with the terminator when the image was written).
void print_summary(const EpgStores& stores, const ComposedImage& image, std::int32_t description_bytes,
                   Console& console);

}  // namespace korvan
