/*
 * Recognises gzip and xz by their first bytes and decodes them chunk by chunk. read() guards and
 * counts, while unpack() refills the input buffer from the inner source and runs zlib or liblzma
 * until at least one byte comes out. Decoder keeps the unconsumed input and the library state
 * between calls, and broken_ ends reading for good until restart().
 */
#include "common/packed_source.h"

#include <lzma.h>
#include <zlib.h>

#include <vector>


namespace korvan {
namespace {

constexpr std::size_t kPackedChunk = 64 * 1024;
constexpr std::string_view kGzipMagic = "\x1F\x8B";
// The length is given because the magic ends in a zero byte, which a plain C string would drop.
constexpr std::string_view kXzMagic{"\xFD" "7zXZ\0", 6};
// liblzma refuses streams that would need more memory than this.
constexpr std::uint64_t kXzMemoryLimit = 256u << 20;

}  // namespace

Packing packing_of(std::string_view head) {
  if (head.starts_with(kGzipMagic)) return Packing::gzip;
  if (head.starts_with(kXzMagic)) return Packing::xz;
  return Packing::none;
}

// The packed bytes read so far and the state of the decoder.
struct PackedSource::Decoder {
  std::vector<unsigned char> in = std::vector<unsigned char>(kPackedChunk);
  std::size_t in_begin = 0;
  std::size_t in_end = 0;
  bool input_ended = false;
  bool stream_ended = false;  // the last member or stream is complete
  z_stream zlib{};
  bool zlib_open = false;
  lzma_stream xz = LZMA_STREAM_INIT;
  bool xz_open = false;

  explicit Decoder(Packing packing, bool* broken) {
    if (packing == Packing::gzip) {
      // 16 + 15: a gzip wrapper around a deflate stream with a full window.
      zlib_open = inflateInit2(&zlib, 16 + MAX_WBITS) == Z_OK;
      if (!zlib_open) *broken = true;
    } else {
      xz_open = lzma_stream_decoder(&xz, kXzMemoryLimit, LZMA_CONCATENATED) == LZMA_OK;
      if (!xz_open) *broken = true;
    }
  }
  ~Decoder() {
    if (zlib_open) inflateEnd(&zlib);
    if (xz_open) lzma_end(&xz);
  }
};

PackedSource::PackedSource(Packing packing, std::unique_ptr<ByteSource> inner)
    : packing_(packing), inner_(std::move(inner)), decoder_(new Decoder(packing, &broken_)) {}

PackedSource::~PackedSource() = default;

SourceFault PackedSource::fault() const {
  if (const SourceFault inner = inner_->fault()) return inner;
  if (broken_) return SourceFault{SourceFault::Kind::broken_packing, unpacked_};
  return {};
}

bool PackedSource::restart() {
  if (!inner_->restart()) return false;
  decoder_.reset();
  // Cleared before the new decoder is built, since its constructor may set the flag again.
  broken_ = false;
  decoder_.reset(new Decoder(packing_, &broken_));
  unpacked_ = 0;
  return true;
}

std::size_t PackedSource::read(char* out, std::size_t size) {
  // With a size of zero the decoder would have no room for output, and the loop in unpack() might
  // never end.
  if (broken_ || size == 0) return 0;
  const std::size_t n = unpack(out, size);
  unpacked_ += n;
  return n;
}

std::size_t PackedSource::unpack(char* out, std::size_t size) {
  Decoder& d = *decoder_;
  std::size_t produced = 0;
  // Zero means the end to the caller, so a turn that consumed only headers goes round again.
  while (produced == 0) {
    if (d.in_begin == d.in_end && !d.input_ended) {
      d.in_begin = 0;
      d.in_end = inner_->read(reinterpret_cast<char*>(d.in.data()), d.in.size());
      if (d.in_end == 0) {
        d.input_ended = true;
        // A read error is not a broken stream: broken_ stays unset and fault() passes on the inner
        // source's fault.
        if (inner_->failed()) return 0;
      }
    }
    const std::size_t available = d.in_end - d.in_begin;
    if (d.stream_ended) {
      // Behind the end of a gzip member another may follow.
      if (available == 0) return 0;
      // liblzma joins concatenated xz streams itself, so bytes left after its end are not valid
      // data.
      if (packing_ != Packing::gzip) {
        broken_ = true;
        return 0;
      }
      inflateReset(&d.zlib);
      d.stream_ended = false;
    }
    if (packing_ == Packing::gzip) {
      d.zlib.next_in = d.in.data() + d.in_begin;
      d.zlib.avail_in = static_cast<uInt>(available);
      d.zlib.next_out = reinterpret_cast<Bytef*>(out);
      d.zlib.avail_out = static_cast<uInt>(size);
      const int status = inflate(&d.zlib, Z_NO_FLUSH);
      // What zlib left over stays for the next turn: with in_end 65536 and 100 bytes unread,
      // in_begin becomes 65436.
      d.in_begin = d.in_end - d.zlib.avail_in;
      produced = size - d.zlib.avail_out;
      if (status == Z_STREAM_END) {
        d.stream_ended = true;
      } else if ((status == Z_BUF_ERROR && available == 0 && d.input_ended) ||
                 (status != Z_OK && status != Z_BUF_ERROR)) {
        broken_ = true;  // broken, or the data ends inside the stream
        return produced;
      }
    } else {
      d.xz.next_in = d.in.data() + d.in_begin;
      d.xz.avail_in = available;
      d.xz.next_out = reinterpret_cast<std::uint8_t*>(out);
      d.xz.avail_out = size;
      // With LZMA_CONCATENATED the decoder reports the end only under LZMA_FINISH, as until then
      // another stream could follow.
      const lzma_ret status = lzma_code(&d.xz, d.input_ended ? LZMA_FINISH : LZMA_RUN);
      d.in_begin = d.in_end - d.xz.avail_in;
      produced = size - d.xz.avail_out;
      if (status == LZMA_STREAM_END) {
        d.stream_ended = true;
        if (produced == 0) return 0;
      } else if (status != LZMA_OK) {
        broken_ = true;
        return produced;
      }
    }
  }
  return produced;
}

}  // namespace korvan
