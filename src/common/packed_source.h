#pragma once
// Unpacks another source's bytes on the fly: gzip through zlib, xz through
// liblzma. Streaming: memory stays small whatever the size of the data.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/byte_source.h"

namespace korvan {

enum class Packing { none, gzip, xz };

// The packing whose magic begins `head`.
Packing packing_of(std::string_view head);
// Bytes of `head` that packing_of needs to decide.
inline constexpr std::size_t kPackingMagicSize = 6;

class PackedSource final : public ByteSource {
 public:
  // `packing` is gzip or xz.
  PackedSource(Packing packing, std::unique_ptr<ByteSource> inner);
  ~PackedSource() override;

  std::size_t read(char* out, std::size_t size) override;
  // A read error of the packed bytes, or packed data that is broken or
  // ends inside its stream, with the unpacked bytes given before.
  SourceFault fault() const override;
  bool restartable() const override { return inner_->restartable(); }
  bool restart() override;

 private:
  struct Decoder;
  std::size_t unpack(char* out, std::size_t size);

  Packing packing_;
  std::unique_ptr<ByteSource> inner_;
  std::unique_ptr<Decoder> decoder_;
  std::uint64_t unpacked_ = 0;
  bool broken_ = false;
};

}  // namespace korvan
