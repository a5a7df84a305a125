#pragma once
// Read-only access to the bytes of an image in which every read names its
// offset and is checked against the end: a field that does not fit yields
// nothing instead of touching memory behind the buffer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace korvan::check {

class ByteView {
 public:
  explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t size() const { return bytes_.size(); }
  // Whether `count` bytes from `offset` on lie inside the buffer.
  bool holds(std::uint64_t offset, std::uint64_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }

  std::optional<std::uint8_t> u8(std::uint64_t offset) const;
  // Big-endian unsigned fields of 2, 3 and 4 bytes.
  std::optional<std::uint32_t> be16(std::uint64_t offset) const;
  std::optional<std::uint32_t> be24(std::uint64_t offset) const;
  std::optional<std::uint32_t> be32(std::uint64_t offset) const;

  // Offset of the first zero byte in [offset, limit), limit clipped to the
  // buffer; nothing when there is none.
  std::optional<std::uint64_t> find_zero(std::uint64_t offset, std::uint64_t limit) const;
  // The bytes [offset, offset + count), empty when they do not fit.
  std::string_view text(std::uint64_t offset, std::uint64_t count) const;

 private:
  std::optional<std::uint32_t> big_endian(std::uint64_t offset, int width) const;

  std::span<const std::uint8_t> bytes_;
};

}  // namespace korvan::check
