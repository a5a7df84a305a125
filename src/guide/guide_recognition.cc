/*
 * Peeks at the start of a byte source to tell what it holds, then hands the source on, wrapped for
 * the reading that follows. Packed bytes are unwrapped first, so the later tests see unpacked
 * content; transport stream packets are tried before '<', and what is neither counts as guide
 * text. Each wrapper takes over the source before it. The UTF-8 question is settled by a scan and
 * a restart where the source allows it, and otherwise travels along with the bytes.
 */
#include "guide/guide_recognition.h"

#include <algorithm>

#include "common/ascii.h"
#include "common/lookahead_source.h"
#include "common/text_mode_source.h"
#include "guide/text_to_windows1252.h"
#include "guide/utf8_text_source.h"

namespace korvan {
namespace {

// White space before the first '<' of a listing is looked at this far.
constexpr std::size_t kListingLookahead = 4096;

bool looks_like_listing(std::string_view head) {
  // A UTF-16 mark settles it alone: the byte tests below would meet the zero byte beside each
  // ASCII character.
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return true;
  if (head.starts_with(kUtf8ByteOrderMark)) head.remove_prefix(kUtf8ByteOrderMark.size());
  while (!head.empty() && is_xml_blank(head.front())) head.remove_prefix(1);
  return !head.empty() && head.front() == '<';
}

// Whether the whole text is UTF-8; stops at the first byte that is not.
bool text_is_utf8(ByteSource& source) {
  Utf8Detector detector;
  char chunk[64 * 1024];
  std::size_t n;
  while ((n = source.read(chunk, sizeof chunk)) > 0) {
    detector.feed(std::string_view(chunk, n));
    if (detector.has_byte_order_mark()) return true;
    if (detector.decided_not_utf8()) return false;
  }
  return detector.is_utf8();
}

}  // namespace

RecognisedGuide recognise_guide(std::unique_ptr<ByteSource> raw, bool plain_file, const GuideReading& reading) {
  RecognisedGuide guide;
  auto bytes = std::make_unique<LookaheadSource>(std::move(raw));
  guide.packing = packing_of(bytes->peek(kPackingMagicSize));
  if (guide.packing != Packing::none) {
    std::unique_ptr<ByteSource> unpacked = std::make_unique<PackedSource>(guide.packing, std::move(bytes));
    if (reading.progress != nullptr) unpacked = reading.progress->count_unpacked(std::move(unpacked));
    bytes = std::make_unique<LookaheadSource>(std::move(unpacked));
  }
  // One peek covers the longest of the three heads; the stream and listing tests cut it to their
  // own length, the shape test gets it whole.
  const std::string_view head = bytes->peek(std::max({kListingLookahead, kTextShapeHead, kTsRecognitionHead}));
#if KORVAN_STREAMS
  if (const std::optional<TsLayout> layout = transport_stream_layout(head.substr(0, kTsRecognitionHead))) {
    guide.kind = GuideKind::stream;
    guide.stream_layout = *layout;
    guide.fault = bytes->fault();
    guide.bytes = std::move(bytes);
    return guide;
  }
#endif
  const bool listing = looks_like_listing(head.substr(0, kListingLookahead));
  if (!listing) guide.shape = text_shape_of(head);
  // A fault in what was looked at refuses the guide before it is read.
  if ((guide.fault = bytes->fault())) return guide;
  if (listing) {
    guide.kind = GuideKind::listing;
    guide.bytes = std::move(bytes);
    return guide;
  }

  if (!bytes->restartable()) {
    auto pending = std::make_unique<Utf8PendingSource>(std::move(bytes), reading.spill_stem);
    // Taken before the move; it stays valid while `bytes` lives, since moving the owner does not
    // move the object.
    guide.undecided = pending.get();
    guide.bytes = std::move(pending);
    return guide;
  }
  // Telling UTF-8 from Windows-1252 reads the text once before its reading.
  guide.utf8_text = text_is_utf8(*bytes);
  if ((guide.fault = bytes->fault())) return guide;
  // The scan has used up the beginning of the text, which the intake still needs.
  if (!bytes->restart()) {
    guide.fault = SourceFault{SourceFault::Kind::read_error, 0};
    return guide;
  }

  std::unique_ptr<ByteSource> text = std::move(bytes);
  // Text mode goes innermost, so it works on the stored bytes and the UTF-8 conversion sees its
  // result.
  if (plain_file && guide.packing == Packing::none) text = text_mode(std::move(text));
  if (guide.utf8_text) text = std::make_unique<Utf8TextSource>(std::move(text));
  guide.bytes = std::move(text);
  return guide;
}

}  // namespace korvan
