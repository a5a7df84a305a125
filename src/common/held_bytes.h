#pragma once
// Bytes kept while a reader decides how to read them, to be given again
// once it has: in memory up to a few MiB, beyond that in a temporary file
// of the run's own ("<stem>.<process id>-<n>.tmp", created exclusively),
// which goes when the holder goes, and with the process when a signal ends
// it. So keeping the rest of a pipe costs disk, not memory.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/interrupt.h"

namespace korvan {

// Bytes held in memory before the rest goes to the temporary file.
inline constexpr std::size_t kHeldInMemory = std::size_t{4} << 20;

class HeldBytes {
 public:
  // `stem` names the temporary file (its folder and the beginning of its
  // name); empty: everything stays in memory.
  explicit HeldBytes(std::string stem, std::size_t memory_limit = kHeldInMemory);
  ~HeldBytes();
  HeldBytes(const HeldBytes&) = delete;
  HeldBytes& operator=(const HeldBytes&) = delete;

  // Keeps `bytes` after those kept before; false when the temporary file
  // could not be made or written (then nothing more is kept).
  bool append(std::string_view bytes);
  // Ends the keeping: from here read() gives the bytes kept, in order.
  void replay();
  // Up to `size` of the kept bytes; 0 once all were given (or the
  // temporary file could not be read back).
  std::size_t read(char* out, std::size_t size);

  // Whether keeping or giving back failed.
  bool failed() const { return failed_; }
  std::uint64_t size() const { return size_; }
  // The temporary file, empty while there is none.
  const std::string& file_path() const { return path_; }

 private:
  bool spill(std::string_view bytes);
  void remove_file();

  std::string stem_;
  std::size_t memory_limit_;
  std::string memory_;
  std::size_t memory_used_ = 0;  // bytes of `memory_` given back
  std::string path_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<RemoveOnInterrupt> removal_;
  std::uint64_t size_ = 0;
  bool replaying_ = false;
  bool failed_ = false;
};

}  // namespace korvan
