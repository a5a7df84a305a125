#pragma once
// Where input bytes come from: a file, bytes in memory, or a source that
// wraps another (unpacking, replaying looked-ahead bytes, converting the
// text). Every reader of input (guide lines, listings, "sender.txt")
// reads through this one shape.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/input_file.h"

namespace korvan {

// What ended a source's bytes before their end.
struct SourceFault {
  enum class Kind {
    none,
    read_error,
    broken_packing,
    hold_failed  // bytes held for a decision could not be kept (common/held_bytes.h)
  };
  Kind kind = Kind::none;
  // Unpacked bytes the source gave before a broken packing showed.
  std::uint64_t unpacked_bytes = 0;
  explicit operator bool() const { return kind != Kind::none; }
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes; 0 at the end and after a fault.
  virtual std::size_t read(char* out, std::size_t size) = 0;
  // Whether and why the bytes ended by a fault rather than at their end.
  virtual SourceFault fault() const { return {}; }
  bool failed() const { return static_cast<bool>(fault()); }
  // Whether restart() can go back to the first byte.
  virtual bool restartable() const { return false; }
  // Goes back to the first byte, so that the same bytes can be read again;
  // false when the source cannot (a pipe). A wrapper restarts what it wraps.
  virtual bool restart() { return false; }
};

// A file opened in binary mode; it can be read again from its start when
// it is a regular file.
class FileSource final : public ByteSource {
 public:
  // Null when the file cannot be opened or is a folder.
  static std::unique_ptr<FileSource> open(const std::string& path);
  std::size_t read(char* out, std::size_t size) override;
  SourceFault fault() const override;
  bool restartable() const override { return regular_; }
  bool restart() override;
  // The file's size when it is a regular file, else 0.
  std::uint64_t regular_size() const { return regular_size_; }

 private:
  FileSource(InputFile file, bool regular, std::uint64_t size);
  InputFile file_;
  bool regular_ = false;
  std::uint64_t regular_size_ = 0;
};

// Bytes in memory, which must outlive the source.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(char* out, std::size_t size) override;
  bool restartable() const override { return true; }
  bool restart() override {
    used_ = 0;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t used_ = 0;
};

// Every byte of a source, appended to `out`; false when it ended by a fault.
bool read_whole(ByteSource& source, std::string& out);

}  // namespace korvan
