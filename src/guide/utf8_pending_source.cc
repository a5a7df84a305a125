/*
 * Passes leading ASCII straight through and puts off the choice of encoding until a byte from 0x80
 * up is next. Then the source is held and read ahead until the detector can tell, and replayed
 * from that byte. Later reads go through the converter or directly to the source, and the choice
 * is not made again.
 */
#include "guide/utf8_pending_source.h"

#include <algorithm>

#include "guide/text_to_windows1252.h"

namespace korvan {
namespace {

// Bytes looked at ahead for the next run of ASCII.
constexpr std::size_t kAsciiLookahead = 64 * 1024;

}  // namespace

Utf8PendingSource::Utf8PendingSource(std::unique_ptr<LookaheadSource> inner, std::string spill_stem)
    : inner_(std::move(inner)), spill_stem_(std::move(spill_stem)) {}

std::size_t Utf8PendingSource::read(char* out, std::size_t size) {
  if (size == 0) return 0;
  if (decision_ == Decision::pending) {
    // Peeking at no more than `size` bytes keeps the ASCII run within what `out` can take.
    const std::string_view ahead = inner_->peek(std::min(size, kAsciiLookahead));
    const auto high = std::find_if(ahead.begin(), ahead.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const auto ascii = static_cast<std::size_t>(high - ahead.begin());
    if (ascii > 0) {
      const std::size_t n = inner_->read(out, ascii);
      ascii_given_ += n;
      return n;
    }
    // The end (of plain ASCII, which is no UTF-8 text) or a fault.
    if (ahead.empty()) return 0;
    decide();
  }
  if (converter_ != nullptr) return converter_->read(*inner_, out, size);
  return inner_->read(out, size);
}

void Utf8PendingSource::decide() {
  Utf8Detector detector;
  detector.feed_ascii(ascii_given_);
  // Holding must start before the first read below, or replay() could not go back to this byte.
  inner_->hold(spill_stem_);
  char chunk[64 * 1024];
  std::size_t n;
  while ((n = inner_->read(chunk, sizeof chunk)) > 0) {
    detector.feed(std::string_view(chunk, n));
    if (detector.has_byte_order_mark() || detector.decided_not_utf8()) break;
  }
  inner_->replay();
  if (!detector.is_utf8()) {
    decision_ = Decision::not_utf8;
    return;
  }
  decision_ = Decision::utf8;
  // A byte order mark is dropped only at the very start, so not once ASCII has been given.
  converter_ = std::make_unique<Utf8TextReader>(ascii_given_ == 0);
  if (when_utf8_) when_utf8_();
}

}  // namespace korvan
