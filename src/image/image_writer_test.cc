/*
 * Checks how events, title records and description records become one image, first in memory with
 * write_index and compose_image, then through build_image with real files. The helpers fill an
 * EpgStores by hand: a title's offset is the pool length before it is added, and its events and
 * descriptions carry that offset. compose_image works in place, so each store serves one build,
 * and what is compared afterwards is copied beforehand. The file tests share a fixture that puts
 * two old files into a temporary folder.
 */
#include "image/image_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/byte_layout.h"
#include "image/event_order.h"
#include "image/records.h"
#include "link/receiver_memory.h"

namespace korvan {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores with the given title records and events (title offsets already set).
void add_title(EpgStores& stores, const TitleKey& key) {
  // The length grows by the same rounded size that the encoder fills, so the next record starts
  // right behind this one. A caller that needs the record's offset reads title_pool_length before
  // the call.
  encode_title_record(key, stores.title_pool + stores.title_pool_length);
  stores.title_pool_length += title_record_length(key);
}

void add_event(EpgStores& stores, std::uint16_t sid, std::uint16_t day, int hour, int minute, std::int32_t offset) {
  EventEntry& e = stores.events[stores.event_count++];
  e = EventEntry{};
  // The network and stream ids are the same for every event, so an image built from these stores
  // has a single network group.
  e.original_network_id = 1;
  e.transport_stream_id = 1101;
  e.service_id = sid;
  e.day_number = day;
  e.hour = static_cast<std::uint8_t>(hour);
  e.minute = static_cast<std::uint8_t>(minute);
  // Counted from the start of the title pool; write_index adds the index size when it writes the
  // entry.
  e.title_offset = offset;
}

TEST(WriteIndex, EmptyIndex) {
  // The 12-byte header and the end marker make 14 bytes. The 0xEE filling shows that the header's
  // zeros are really written and not left over.
  Bytes out(14, 0xEE);
  write_index(nullptr, 0, 14, out.data());
  EXPECT_EQ(out, (Bytes{'I', 'n', 'f', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}));
}

TEST(WriteIndex, TimesAreBcdAndMinuteBit7IsCarried) {
  std::vector<EventEntry> events(3);
  // The third minute is 0x9E: its low seven bits are 30 and become 0x30, then bit 7 is added back,
  // which gives 0xB0.
  int times[3][2] = {{9, 5}, {23, 59}, {12, 0x80 | 30}};
  for (int i = 0; i < 3; ++i) {
    events[static_cast<size_t>(i)].hour = static_cast<std::uint8_t>(times[i][0]);
    events[static_cast<size_t>(i)].minute = static_cast<std::uint8_t>(times[i][1]);
  }
  // Must run before write_index, as it sets the group sizes that tell where headers go. All ids
  // and days are equal here, so the size is 26 + 3 * 6 + 2 = 46.
  std::int32_t size = compute_index_size(events.data(), 3);
  Bytes out(static_cast<size_t>(size));
  write_index(events.data(), 3, size, out.data());
  // header 12, network 6, service 4, day 4, then the events in stored order
  EXPECT_EQ(out[26], 0x09);
  EXPECT_EQ(out[27], 0x05);
  EXPECT_EQ(out[32], 0x23);
  EXPECT_EQ(out[33], 0x59);
  EXPECT_EQ(out[38], 0x12);
  EXPECT_EQ(out[39], 0x80 | 0x30);
  // The title offset of the event is 0, so the index size alone is stored, three bytes into the
  // entry at 26.
  EXPECT_EQ(get_be24(&out[29]), static_cast<std::uint32_t>(size));
}

// Title block longer and shorter than the index: both arrive whole behind it,
// the fill closes on a 16-byte boundary and descriptions point at titles.
TEST(ComposeImage, MovesTitlesAndRelocatesDescriptions) {
  // One title makes 18 bytes behind an index of 34; 40 titles make 780 behind 296. In the second
  // case the block overlaps its own new place, where a plain forward copy would spoil it.
  for (int titles : {1, 40}) {
    EpgStores stores;
    std::vector<std::int32_t> offsets;
    for (int t = 0; t < titles; ++t) {
      std::string title = "Titel Nummer " + std::to_string(t);
      offsets.push_back(stores.title_pool_length);
      add_title(stores, TitleKey{3, 0x01, 0x30, title, ""});
      // The remainders spread 40 events over three services with two days each, so the sort has to
      // regroup them under six day headers.
      add_event(stores, static_cast<std::uint16_t>(28106 + t % 3), static_cast<std::uint16_t>(52927 + t % 2),
                20, 15, offsets.back());
      std::string text = "Beschreibung " + std::to_string(t);
      encode_description_record(text, offsets.back(),
                                stores.description_pool + stores.description_pool_length);
      stores.description_pool_length += description_record_length(text.size());
    }
    // Copied now because compose_image shifts the titles and writes the index over their old
    // place.
    Bytes titles_before(stores.title_pool, stores.title_pool + stores.title_pool_length);
    std::int32_t description_length = stores.description_pool_length;

    ComposedImage image = compose_image(stores);
    EXPECT_EQ(image.first_part_size % 16, 0);
    std::int32_t fill = image.first_part_size - image.index_size - image.title_block_size;
    // With one title, 34 + 18 = 52 bytes are closed at 64, a fill of 12.
    EXPECT_GE(fill, 2);
    EXPECT_LE(fill, 16);
    EXPECT_EQ(Bytes(image.first_part + image.index_size,
                    image.first_part + image.index_size + image.title_block_size),
              titles_before);
    for (std::int32_t i = image.index_size + image.title_block_size; i < image.first_part_size; ++i) {
      EXPECT_EQ(image.first_part[i], 0);
    }
    // The address is a 32-bit value at offset 4, put together here from its top byte and the lower
    // three.
    EXPECT_EQ((static_cast<std::uint32_t>(image.first_part[4]) << 24 | get_be24(image.first_part + 5)),
              DEVICE_BASE + static_cast<std::uint32_t>(image.first_part_size));
    EXPECT_EQ(get_be24(image.first_part + 9), static_cast<std::uint32_t>(description_length));

    // Only the events are sorted; descriptions keep the order in which they were added, so the
    // record counter can index offsets. Each step uses the stored length, and ending exactly at
    // description_size shows that the lengths are intact.
    std::int32_t pos = 0;
    int record = 0;
    while (pos < image.description_size) {
      EXPECT_EQ(get_be24(image.descriptions + pos + 2),
                static_cast<std::uint32_t>(offsets[static_cast<size_t>(record)] + image.index_size));
      pos += static_cast<std::int32_t>(get_be16(image.descriptions + pos));
      ++record;
    }
    EXPECT_EQ(pos, image.description_size);
    EXPECT_EQ(record, titles);
    EXPECT_EQ(std::memcmp(image.descriptions + image.description_size, "\0\0\0\0", 4), 0);
  }
}

// Binary mode keeps the bytes unchanged on systems that translate line ends. A file that cannot be
// opened reads as an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> files_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test a folder with a file under both names of ImagePaths. Their known contents show
// afterwards whether a file was kept or replaced.
class BuildImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture's address in the name keeps fixtures that exist at the same time in one process
    // apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("korvan-image-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
    paths_ = {(dir_ / "filminfo.bin").string(), (dir_ / "hdfbin-1-1E0000.raw").string()};
    std::ofstream(paths_.image_path) << "old image";
    std::ofstream(paths_.old_image_path) << "older image";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  ImagePaths paths_;
  CaptureConsole console_;
};

// The title record takes 3 + 9 + 7 = 19 bytes, rounded to 20. Index and titles, 54 bytes, are
// closed at 64 and the terminator adds 4; the summary leaves out the ten fill bytes and so gives
// 58.
TEST_F(BuildImageFiles, WritesImageAndSummary) {
  EpgStores stores;
  add_title(stores, TitleKey{4, 0x01, 0x45, "Nachtzug", "Teil 1"});
  add_event(stores, 28106, 52927, 20, 15, 0);
  EXPECT_EQ(build_image(stores, &paths_, console_), ImageOutcome::written);
  EXPECT_EQ(read_file(paths_.image_path).size(), 64u + 4u);
  EXPECT_FALSE(std::filesystem::exists(paths_.old_image_path));
  EXPECT_EQ(files_in(dir_), std::vector<std::string>{"filminfo.bin"});
  EXPECT_EQ(console_.out_text,
            "\rErgebnis der Konvertierung:          \n  1 Startzeiten: 1 Filme + 0 Wiederholungen\n"
            "  34+20+4=58 Bytes\n");
}

// The file is written from the image's parts in the stores; it holds the
// very bytes that are returned for an upload, descriptions and their
// terminator included, and the bytes are the same whether a file is written
// or not.
TEST_F(BuildImageFiles, FileHoldsTheReturnedBytes) {
  // Called for two stores to give them equal contents, since a build uses up the one it gets. Odd
  // titles have a subtitle, so both record forms occur.
  auto fill = [](EpgStores& stores) {
    for (int t = 0; t < 30; ++t) {
      const std::int32_t offset = stores.title_pool_length;
      add_title(stores, TitleKey{3, 0x01, 0x30, "Titel " + std::to_string(t), t % 2 ? "Folge" : ""});
      add_event(stores, static_cast<std::uint16_t>(28106 + t % 4), 52927, t % 24, 10, offset);
      const std::string text(static_cast<std::size_t>(40 + t), static_cast<char>('a' + t % 26));
      encode_description_record(text, offset, stores.description_pool + stores.description_pool_length);
      stores.description_pool_length += description_record_length(text.size());
    }
  };
  EpgStores written;
  fill(written);
  // The stale byte must be gone afterwards, as the result replaces the old contents.
  Bytes bytes{0xEE};
  EXPECT_EQ(build_image(written, &paths_, console_, &bytes), ImageOutcome::written);
  const std::string file = read_file(paths_.image_path);
  EXPECT_EQ(Bytes(file.begin(), file.end()), bytes);
  EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - 4, "\0\0\0\0", 4), 0);

  EpgStores in_memory;
  fill(in_memory);
  CaptureConsole console;
  Bytes only_returned;
  EXPECT_EQ(build_image(in_memory, nullptr, console, &only_returned), ImageOutcome::written);
  EXPECT_EQ(only_returned, bytes);

  // Without an event no bytes are returned.
  EpgStores empty;
  // The vector still holds the first image here, so finding it empty proves that it was cleared.
  EXPECT_EQ(build_image(empty, &paths_, console, &bytes), ImageOutcome::no_event);
  EXPECT_TRUE(bytes.empty());
}

// The file under the older name is deleted before the outcome is looked at, so it goes even
// without an event. The summary counts no terminator then, only the 14 bytes of an empty index.
TEST_F(BuildImageFiles, NoEventKeepsTheOldImage) {
  EpgStores stores;
  EXPECT_EQ(build_image(stores, &paths_, console_), ImageOutcome::no_event);
  EXPECT_EQ(read_file(paths_.image_path), "old image");
  EXPECT_FALSE(std::filesystem::exists(paths_.old_image_path));
  EXPECT_EQ(console_.out_text,
            "\rErgebnis der Konvertierung:          \n  0 Startzeiten: 0 Filme + 0 Wiederholungen\n"
            "  14+0+0=14 Bytes\n");
}

TEST_F(BuildImageFiles, UnwritableImageIsReportedWithItsReason) {
  EpgStores stores;
  add_title(stores, TitleKey{4, 0x01, 0x45, "Nachtzug", ""});
  add_event(stores, 28106, 52927, 20, 15, 0);
  // Without a subtitle the record has 3 + 8 + 1 = 12 bytes. The last figure is 0 because the
  // terminator is counted only for a written image.
  const std::string summary =
      "\rErgebnis der Konvertierung:          \n  1 Startzeiten: 1 Filme + 0 Wiederholungen\n  34+12+0=46 Bytes\n";

  // A folder in the image's place cannot be replaced by a file.
  std::filesystem::remove(paths_.image_path);
  // The inner folder lets the test see that the blocking folder was neither removed nor emptied.
  std::filesystem::create_directories(paths_.image_path + "/inhalt");
  EXPECT_EQ(build_image(stores, &paths_, console_), ImageOutcome::not_written);
  EXPECT_TRUE(std::filesystem::is_directory(paths_.image_path + "/inhalt"));
  EXPECT_EQ(files_in(dir_), std::vector<std::string>{"filminfo.bin"});  // no temporary file left
  EXPECT_EQ(console_.out_text,
            "\n Fehler: Datei '" + paths_.image_path + "' kann nicht geschrieben werden!\n" + summary);
  // Named as what it is, whatever the system calls the failure (Windows:
  // access denied, POSIX systems: a folder).
  EXPECT_EQ(console_.err_text, "an der Stelle des Abbilds steht ein Ordner gleichen Namens.\n");

  CaptureConsole missing_folder;
  // A second store is needed because the first one's title pool now holds a composed image.
  EpgStores again;
  add_title(again, TitleKey{4, 0x01, 0x45, "Nachtzug", ""});
  add_event(again, 28106, 52927, 20, 15, 0);
  const ImagePaths nowhere{(dir_ / "fehlt" / "filminfo.bin").string(), (dir_ / "fehlt" / "x.raw").string()};
  EXPECT_EQ(build_image(again, &nowhere, missing_folder), ImageOutcome::not_written);
  EXPECT_EQ(missing_folder.err_text, "der Ordner des Abbilds ist nicht vorhanden.\n");
}

}  // namespace
}  // namespace korvan
