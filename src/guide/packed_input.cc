/*
 * Detects the packing from the first bytes of a file and hands out its content through one
 * streaming interface. The constructor fills the input buffer, and those same bytes are then
 * decoded, so the file is not rewound. read_unpacked refills that buffer and runs the decoder,
 * while peek parks its results in a lookahead that read empties first. A failure is sticky: once
 * it is set, read_unpacked gives nothing more.
 */
#include "guide/packed_input.h"

#include <lzma.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace korvan {
namespace {

constexpr std::size_t kPackedChunk = 64 * 1024;
constexpr unsigned char kGzipMagic[] = {0x1F, 0x8B};
constexpr unsigned char kXzMagic[] = {0xFD, '7', 'z', 'X', 'Z', 0x00};
// liblzma refuses streams that would need more memory than this.
constexpr std::uint64_t kXzMemoryLimit = 256u << 20;

// The length test comes first, so a file shorter than the magic counts as plain.
bool begins_with(const unsigned char* data, std::size_t size, const unsigned char* magic, std::size_t length) {
  return size >= length && std::memcmp(data, magic, length) == 0;
}

}  // namespace

// The packed bytes read from the file and the state of the decoder.
struct PackedInput::Unpacker {
  std::vector<unsigned char> in = std::vector<unsigned char>(kPackedChunk);
  // The bytes from in_begin up to in_end are read but not yet consumed.
  std::size_t in_begin = 0;
  std::size_t in_end = 0;
  bool input_ended = false;
  bool done = false;
  // Zeroed because zlib reads the allocator pointers during initialisation; null selects its own.
  z_stream zlib{};
  bool zlib_open = false;
  lzma_stream xz = LZMA_STREAM_INIT;
  bool xz_open = false;

  ~Unpacker() {
    if (zlib_open) inflateEnd(&zlib);
    if (xz_open) lzma_end(&xz);
  }
};

std::unique_ptr<PackedInput> PackedInput::open(const std::string& path) {
  InputFile file = open_input_file(path, "rb");
  if (!file) return nullptr;
  // The constructor is private, which rules out make_unique. A file that opens but cannot be read
  // still yields an object, with failed() true.
  return std::unique_ptr<PackedInput>(new PackedInput(std::move(file)));
}

PackedInput::PackedInput(InputFile file) : file_(std::move(file)), unpacker_(new Unpacker) {
  Unpacker& u = *unpacker_;
  u.in_end = std::fread(u.in.data(), 1, u.in.size(), file_.get());
  // A short count means end or error, and only ferror tells them apart. A file of exactly 65536
  // bytes is found to have ended by the next read, which returns 0.
  if (u.in_end < u.in.size()) {
    u.input_ended = true;
    if (std::ferror(file_.get())) failed_ = true;
  }
  if (begins_with(u.in.data(), u.in_end, kGzipMagic, sizeof kGzipMagic)) {
    packing_ = Packing::gzip;
    // 16 + 15: a gzip wrapper around a deflate stream with a full window.
    if (inflateInit2(&u.zlib, 16 + MAX_WBITS) != Z_OK) failed_ = true;
    u.zlib_open = true;
  } else if (begins_with(u.in.data(), u.in_end, kXzMagic, sizeof kXzMagic)) {
    packing_ = Packing::xz;
    if (lzma_stream_decoder(&u.xz, kXzMemoryLimit, LZMA_CONCATENATED) != LZMA_OK) failed_ = true;
    u.xz_open = true;
  }
}

// Defined here because the unique_ptr needs the complete Unpacker to delete it.
PackedInput::~PackedInput() = default;

std::size_t PackedInput::read_unpacked(char* out, std::size_t size) {
  Unpacker& u = *unpacker_;
  if (failed_ || size == 0) return 0;
  // Only once the buffer is used up, or bytes would be delivered out of order.
  if (packing_ == Packing::none && u.in_begin == u.in_end && !u.input_ended && size >= u.in.size()) {
    // Plain bytes go straight to the reader's buffer.
    const std::size_t n = std::fread(out, 1, size, file_.get());
    if (n < size) {
      u.input_ended = true;
      if (std::ferror(file_.get())) {
        failed_ = true;
        return 0;
      }
    }
    return n;
  }
  std::size_t produced = 0;
  // A decoder may consume input, such as a header, without any output. Returning 0 then would look
  // like the end of the data, so the loop goes on.
  while (produced == 0) {
    if (u.in_begin == u.in_end && !u.input_ended) {
      u.in_begin = 0;
      u.in_end = std::fread(u.in.data(), 1, u.in.size(), file_.get());
      if (u.in_end < u.in.size()) {
        u.input_ended = true;
        if (std::ferror(file_.get())) {
          failed_ = true;
          return 0;
        }
      }
    }
    const std::size_t available = u.in_end - u.in_begin;
    if (packing_ == Packing::none) {
      std::size_t n = available < size ? available : size;
      std::memcpy(out, u.in.data() + u.in_begin, n);
      u.in_begin += n;
      if (n == 0) return 0;
      return n;
    }
    // The refill above has already been tried, so nothing available here means the end of the
    // file.
    if (u.done) {
      // Behind the end of a gzip member another may follow.
      if (available == 0) return 0;
      if (packing_ == Packing::gzip) {
        inflateReset(&u.zlib);
        u.done = false;
      } else {
        failed_ = true;
        return 0;
      }
    }
    if (packing_ == Packing::gzip) {
      u.zlib.next_in = u.in.data() + u.in_begin;
      u.zlib.avail_in = static_cast<uInt>(available);
      u.zlib.next_out = reinterpret_cast<Bytef*>(out);
      u.zlib.avail_out = static_cast<uInt>(size);
      int status = inflate(&u.zlib, Z_NO_FLUSH);
      // What the decoder left unread stays for the next round: with in_end 65536 and 1000 bytes
      // left, in_begin becomes 64536.
      u.in_begin = u.in_end - u.zlib.avail_in;
      produced = size - u.zlib.avail_out;
      if (status == Z_STREAM_END) {
        u.done = true;
      } else if ((status == Z_BUF_ERROR && available == 0 && u.input_ended) ||
                 (status != Z_OK && status != Z_BUF_ERROR)) {
        failed_ = true;  // broken, or the data ends inside the stream
        return produced;
      }
    } else {
      u.xz.next_in = u.in.data() + u.in_begin;
      u.xz.avail_in = available;
      u.xz.next_out = reinterpret_cast<std::uint8_t*>(out);
      u.xz.avail_out = size;
      // With LZMA_CONCATENATED the decoder reports the stream's end only after LZMA_FINISH, since
      // another stream might follow.
      lzma_ret status = lzma_code(&u.xz, u.input_ended ? LZMA_FINISH : LZMA_RUN);
      u.in_begin = u.in_end - u.xz.avail_in;
      produced = size - u.xz.avail_out;
      if (status == LZMA_STREAM_END) {
        u.done = true;
        if (produced == 0) return 0;
      } else if (status != LZMA_OK) {
        failed_ = true;
        return produced;
      }
    }
  }
  return produced;
}

// The view points into lookahead_, so a later peek that appends can invalidate it.
std::string_view PackedInput::peek(std::size_t size) {
  while (lookahead_.size() - lookahead_used_ < size) {
    char chunk[4096];
    std::size_t want = size - (lookahead_.size() - lookahead_used_);
    std::size_t n = read_unpacked(chunk, want < sizeof chunk ? want : sizeof chunk);
    if (n == 0) break;
    lookahead_.append(chunk, n);
  }
  std::string_view rest(lookahead_);
  rest.remove_prefix(lookahead_used_);
  return rest.substr(0, size);
}

// The lookahead is never topped up from the decoder: after a peek of 6 bytes, a read of 4096
// returns 6. A short count is therefore not the end.
std::size_t PackedInput::read(char* out, std::size_t size) {
  if (lookahead_used_ < lookahead_.size()) {
    std::size_t n = lookahead_.size() - lookahead_used_;
    if (n > size) n = size;
    std::memcpy(out, lookahead_.data() + lookahead_used_, n);
    lookahead_used_ += n;
    return n;
  }
  return read_unpacked(out, size);
}

}  // namespace korvan
