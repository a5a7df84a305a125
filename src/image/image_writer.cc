#include "image/image_writer.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "common/file_messages.h"
#include "image/byte_layout.h"
#include "image/event_order.h"
#include "image/file_replace.h"
#include "link/receiver_memory.h"

namespace korvan {

void write_index(const EventEntry* events, std::int32_t count, std::int32_t index_size, std::uint8_t* out) {
  std::memcpy(out, "Info", 4);
  std::memset(out + 4, 0, static_cast<size_t>(kImageHeaderSize - 4));
  std::uint8_t* p = out + kImageHeaderSize;
  // Group boundaries are exactly those that compute_index_size marked: a
  // group starts where its first entry carries a non-zero size.
  for (std::int32_t i = 0; i < count; ++i) {
    const EventEntry& e = events[i];
    if (e.network_group_size != 0) {
      put_be16(p, e.original_network_id);
      put_be16(p + 2, e.transport_stream_id);
      put_be16(p + 4, static_cast<std::uint32_t>(e.network_group_size / 2));
      p += kNetworkHeaderSize;
    }
    if (e.service_group_size != 0) {
      put_be16(p, e.service_id);
      put_be16(p + 2, static_cast<std::uint32_t>(e.service_group_size / 2));
      p += kServiceHeaderSize;
    }
    if (e.day_group_size != 0) {
      put_be16(p, e.day_number);
      put_be16(p + 2, static_cast<std::uint32_t>(e.day_group_size / 2));
      p += kDayHeaderSize;
    }
    p[0] = bcd_byte(e.hour);
    // Bit 7 of a stored minute is not part of the minute: the sort ignores
    // it and the image carries it over as it is, so only the low seven
    // bits become BCD. The hour has no such bit.
    p[1] = static_cast<std::uint8_t>(bcd_byte(e.minute & 0x7F) + (e.minute & 0x80));
    p[2] = e.av_flags;
    put_be24(p + 3, static_cast<std::uint32_t>(e.title_offset + index_size));
    p += kIndexEventSize;
  }
  p[0] = 0xFF;
  p[1] = 0xFF;
  // The walk above and compute_index_size must agree on every group.
  assert(p + kEndMarkerSize == out + index_size);
}

void relocate_descriptions(std::uint8_t* pool, std::int32_t length, std::int32_t index_size) {
  std::int32_t pos = 0;
  while (pos < length) {
    std::uint32_t record_length = get_be16(pool + pos);
    if (record_length == 0) break;
    put_be24(pool + pos + 2, get_be24(pool + pos + 2) + static_cast<std::uint32_t>(index_size));
    pos += static_cast<std::int32_t>(record_length);
  }
}

ComposedImage compose_image(EpgStores& stores) {
  ComposedImage image;
  sort_events(stores.events, stores.event_count, stores.sort_keys());
  image.index_size = compute_index_size(stores.events, stores.event_count);
  image.title_block_size = stores.title_pool_length;

  std::uint8_t* pool = stores.title_pool;
  std::memmove(pool + image.index_size, pool, static_cast<size_t>(image.title_block_size));
  write_index(stores.events, stores.event_count, image.index_size, pool);

  std::int32_t end = image.index_size + image.title_block_size;
  std::int32_t first_part_size = end + kClosingZeroBytes;
  first_part_size += (kFirstPartAlignment - first_part_size % kFirstPartAlignment) % kFirstPartAlignment;
  std::memset(pool + end, 0, static_cast<size_t>(first_part_size - end));
  image.first_part_size = first_part_size;

  std::uint8_t* descriptions = stores.description_pool;
  image.description_size = stores.description_pool_length;
  relocate_descriptions(descriptions, image.description_size, image.index_size);
  std::memset(descriptions + image.description_size, 0, kDescriptionTerminatorSize);

  // The receiver finds the descriptions by their address in its memory,
  // where they follow the first part.
  put_be32(pool + 4, DEVICE_BASE + static_cast<std::uint32_t>(first_part_size));
  put_be32(pool + 8, static_cast<std::uint32_t>(image.description_size));
  image.first_part = pool;
  image.descriptions = descriptions;
  return image;
}

std::array<ByteRange, 2> image_file_parts(const ComposedImage& image) {
  return {ByteRange{image.first_part, static_cast<std::size_t>(image.first_part_size)},
          ByteRange{image.descriptions, static_cast<std::size_t>(image.description_size + kDescriptionTerminatorSize)}};
}

std::vector<std::uint8_t> image_file_bytes(const ComposedImage& image) {
  std::vector<std::uint8_t> bytes;
  for (const ByteRange& part : image_file_parts(image)) bytes.insert(bytes.end(), part.data, part.data + part.size);
  return bytes;
}

ImageOutcome build_image(EpgStores& stores, const ImagePaths* paths, Console& console,
                         std::vector<std::uint8_t>* file_bytes, ComposedImage* composed) {
  ComposedImage image = compose_image(stores);
  if (composed != nullptr) *composed = image;
  // Without an event there is nothing worth uploading; the old image is
  // kept rather than replaced by an empty one.
  ImageOutcome outcome = stores.event_count > 0 ? ImageOutcome::written : ImageOutcome::no_event;
  std::int32_t reported_descriptions = image.description_size;
  if (paths != nullptr) {
    std::remove(paths->old_image_path.c_str());
    if (outcome == ImageOutcome::written) {
      // The old image is replaced only by a complete new one.
      const WriteFailure failure = replace_file(paths->image_path, image_file_parts(image),
                                                ReplacementNote{paths->replaced_note, kNewImageWritten});
      if (failure != WriteFailure::none) {
        report_unwritable_file(console, paths->image_path);
        console.err(write_failure_reason(failure) + ".\n");
        outcome = ImageOutcome::not_written;
      }
    }
  }
  if (outcome == ImageOutcome::written) reported_descriptions += kDescriptionTerminatorSize;

  print_summary(stores, image, reported_descriptions, console);
  if (file_bytes != nullptr) {
    file_bytes->clear();
    if (stores.event_count > 0) *file_bytes = image_file_bytes(image);
  }
  return outcome;
}

void print_summary(const EpgStores& stores, const ComposedImage& image, std::int32_t description_bytes,
                   Console& console) {
  console.print(
      "\rErgebnis der Konvertierung:          \n  %ld Startzeiten: %ld Filme + %ld Wiederholungen\n"
      "  %ld+%ld+%ld=%ld Bytes\n",
      static_cast<long>(stores.event_count), static_cast<long>(stores.event_count - stores.repeat_count),
      static_cast<long>(stores.repeat_count), static_cast<long>(image.index_size),
      static_cast<long>(image.title_block_size), static_cast<long>(description_bytes),
      static_cast<long>(image.index_size + image.title_block_size + description_bytes));
}

}  // namespace korvan
