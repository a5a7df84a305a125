#pragma once
// Recognises what a guide's bytes hold, after unpacking (gzip, xz): an
// XMLTV listing (a UTF-16 byte order mark, or an optional UTF-8 byte order
// mark and white space followed by '<'), or guide text (Movieguide or
// TVgenial, told apart by the text intake). Guide text saved as UTF-8 (a
// byte order mark, or valid UTF-8 throughout with at least one character
// beyond ASCII) is turned into Windows-1252 as it is read. The whole text
// decides: a source that can be read again is scanned and then read from
// its start, one that cannot (a pipe) keeps what the scan read.

#include <memory>

#include "common/byte_source.h"
#include "common/packed_source.h"

namespace korvan {

enum class GuideKind { text, listing };

struct RecognisedGuide {
  GuideKind kind = GuideKind::text;
  Packing packing = Packing::none;
  bool utf8_text = false;
  // What the guide's intake reads; null when a fault showed while the
  // guide was recognised.
  std::unique_ptr<ByteSource> bytes;
  SourceFault fault;
};

// `raw` is a guide's bytes as stored; `plain_file` tells that they are a
// regular file's, which is read in the system's text mode when it holds
// unpacked guide text.
RecognisedGuide recognise_guide(std::unique_ptr<ByteSource> raw, bool plain_file);

}  // namespace korvan
