#include "link/upload.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/input_file.h"
#include "image/byte_layout.h"
#include "link/memory_protocol.h"

namespace korvan {
namespace {

std::uint32_t block_address(std::uint32_t index) {
  return DEVICE_BASE + index * static_cast<std::uint32_t>(BLOCK_SIZE);
}

// Both passes of one upload over an open link, with their buffers.
class BlockUploader {
 public:
  BlockUploader(MemoryProtocol& link, std::FILE* file, Console& console)
      : link_(link), file_(file), console_(console), block_(BLOCK_SIZE), read_back_(BLOCK_SIZE + READ_SLACK) {}

  // Writes every block; block 0 is read back at once to test the line.
  // False when that test failed.
  bool write_pass() {
    console_.out("\nUpload  ");
    for (std::uint32_t index = 0;; ++index) {
      console_.out(".");
      const std::size_t n = read_next_block();
      const std::uint32_t address = block_address(index);
      if (n > 0) link_.write_block(block(n), address);
      if (index == 0 && !block_intact(address, n)) {
        console_.out("\nKommunikationsfehler!\n");
        return false;
      }
      if (n != BLOCK_SIZE) return true;
    }
  }

  // Reads every block back and rewrites damaged ones. After a block that
  // fails every check, the image's magic in device memory is zeroed so the
  // receiver does not take the broken image, and the pass ends.
  bool verify_pass() {
    console_.out("\nPruefen ");
    std::fseek(file_, 0, SEEK_SET);
    for (std::uint32_t index = 0;; ++index) {
      console_.out(".");
      const std::size_t n = read_next_block();
      const std::uint32_t address = block_address(index);
      if (n > 0 && !verify_block(address, n)) {
        console_.print("\nFehler beim Daten-Upload auf Block %08lX !", static_cast<unsigned long>(address));
        std::fill_n(block_.begin(), 4, std::uint8_t{0});
        link_.write_block(block(4), DEVICE_BASE);
        return false;
      }
      if (n != BLOCK_SIZE) return true;
    }
  }

 private:
  std::size_t read_next_block() { return std::fread(block_.data(), 1, BLOCK_SIZE, file_); }

  std::span<const std::uint8_t> block(std::size_t n) const { return {block_.data(), n}; }

  // One re-read, without a rewrite, forgives a read-back that came short
  // or long; wrong contents are not read again.
  bool block_intact(std::uint32_t address, std::size_t n) {
    std::size_t received = link_.read_block(read_back_, address, n);
    if (received != n) received = link_.read_block(read_back_, address, n);
    return received == n && std::equal(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(n),
                                        read_back_.begin());
  }

  bool verify_block(std::uint32_t address, std::size_t n) {
    for (int attempt = 0; attempt < VERIFY_ATTEMPTS; ++attempt) {
      if (block_intact(address, n)) return true;
      link_.write_block(block(n), address);
    }
    return false;
  }

  MemoryProtocol& link_;
  std::FILE* file_;
  Console& console_;
  std::vector<std::uint8_t> block_;
  std::vector<std::uint8_t> read_back_;
};

}  // namespace

UploadOutcome upload_image(const std::string& path, std::int16_t port_number,
                           const PortOpener& open_port, Console& console) {
  std::string reason;
  std::unique_ptr<SerialPort> port = open_port(port_number, &reason);
  if (!port) {
    console.out("\nFehler: Kann COM-Port nicht oeffnen!");
    if (!reason.empty()) console.err("\n" + reason + "\n");
    return {};
  }

  // Bytes that arrived before this upload belong to nobody.
  std::vector<std::uint8_t> stale(BLOCK_SIZE);
  port->take_arrived(stale);

  InputFile file = open_input_file(path, "rb");
  if (!file) {
    console.print("\n Fehler: Datei '%s' nicht gefunden!\n", path.c_str());
    return {};
  }
  std::fseek(file.get(), 0, SEEK_END);
  const auto size = static_cast<std::int32_t>(std::ftell(file.get()));
  std::fseek(file.get(), 0, SEEK_SET);

  MemoryProtocol link(*port);
  BlockUploader uploader(link, file.get(), console);
  if (!uploader.write_pass()) return {};
  const bool verified = uploader.verify_pass();
  // A read error ends a pass like the end of the file would; the copy in
  // the receiver is then incomplete, whatever the checks said.
  if (std::ferror(file.get())) {
    console.print("\n Fehler: Datei '%s' kann nicht gelesen werden!\n", path.c_str());
    return {size, false};
  }
  return {size, verified};
}

}  // namespace korvan
