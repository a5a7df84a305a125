#pragma once
// Recognises what a guide's bytes hold, after unpacking (gzip, xz): a DVB
// transport stream (five packets in a row, guide/ts_packets.h), an XMLTV
// listing (a UTF-16 byte order mark, or an optional UTF-8 byte order
// mark and white space followed by '<'), or guide text (Movieguide or
// TVgenial, told apart by the text intake). Guide text saved as UTF-8 (a
// byte order mark, or valid UTF-8 throughout with at least one character
// beyond ASCII) is turned into Windows-1252 as it is read. The whole text
// decides: a source that can be read again is scanned and then read from
// its start; one that cannot (a pipe) decides while it is read
// (guide/utf8_pending_source.h).

#include <memory>
#include <string>

#include "common/byte_source.h"
#include "common/packed_source.h"
#include "common/read_progress.h"
#include "guide/text_shape.h"
#include "guide/ts_packets.h"
#include "guide/utf8_pending_source.h"

namespace korvan {

enum class GuideKind { text, listing, stream };

struct RecognisedGuide {
  GuideKind kind = GuideKind::text;
  Packing packing = Packing::none;
  // What guide text looks like at its beginning.
  TextShape shape = TextShape::text;
  // Where a stream's packets are.
  TsLayout stream_layout;
  // Known to be UTF-8 before the reading.
  bool utf8_text = false;
  // Guide text that decides while it is read (a pipe); part of `bytes`.
  Utf8PendingSource* undecided = nullptr;
  // What the guide's intake reads; null when a fault showed while the
  // guide was recognised.
  std::unique_ptr<ByteSource> bytes;
  SourceFault fault;
};

struct GuideReading {
  // Names the temporary file that holds the bytes of a pipe while the
  // text decides (empty: they stay in memory).
  std::string spill_stem;
  // Counts the unpacked bytes of a packed guide, when given.
  ReadProgress* progress = nullptr;
};

// `raw` is a guide's bytes as stored; `plain_file` tells that they are a
// regular file's, which is read in the system's text mode when it holds
// unpacked guide text.
RecognisedGuide recognise_guide(std::unique_ptr<ByteSource> raw, bool plain_file, const GuideReading& reading = {});

}  // namespace korvan
