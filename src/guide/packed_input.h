#pragma once
// The bytes of a guide file, unpacked on the fly when the file is packed:
// a file that begins with the gzip magic is read through zlib, one that
// begins with the xz magic through liblzma. Streaming: memory stays small
// whatever the size of the file.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/input_file.h"
#include "guide/line_reader.h"

namespace korvan {

enum class Packing { none, gzip, xz };

class PackedInput final : public ByteSource {
 public:
  // Opens `path` in binary mode; null when it cannot be opened.
  static std::unique_ptr<PackedInput> open(const std::string& path);
  ~PackedInput() override;

  // Up to `size` unpacked bytes; 0 at the end and after a failure.
  std::size_t read(char* out, std::size_t size) override;
  // The first unpacked bytes (fewer only at the end of the data), without
  // consuming them.
  std::string_view peek(std::size_t size);

  Packing packing() const { return packing_; }
  // The packed data is broken or truncated, or the file could not be read.
  bool failed() const override { return failed_; }

 private:
  struct Unpacker;
  explicit PackedInput(InputFile file);
  std::size_t read_unpacked(char* out, std::size_t size);

  InputFile file_;
  Packing packing_ = Packing::none;
  std::unique_ptr<Unpacker> unpacker_;
  std::string lookahead_;
  std::size_t lookahead_used_ = 0;
  bool failed_ = false;
};

}  // namespace korvan
