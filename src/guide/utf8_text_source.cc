/*
 * Converts UTF-8 from a source to Windows-1252 piece by piece. Each chunk read is converted into a
 * pending buffer, which is handed out in whatever sizes the caller asks for before more is read.
 */
#include "guide/utf8_text_source.h"

#include <algorithm>
#include <cstring>

namespace korvan {

std::size_t Utf8TextReader::read(ByteSource& inner, char* out, std::size_t size) {
  // Loops because a chunk may convert to nothing, for example a lone byte order mark, and
  // returning 0 would signal the end.
  while (pending_used_ == pending_.size()) {
    if (ended_) return 0;
    pending_.clear();
    pending_used_ = 0;
    char chunk[16 * 1024];
    const std::size_t n = inner.read(chunk, sizeof chunk);
    std::string_view bytes(chunk, n);
    // The byte order mark is no character of the text.
    if (!started_ && bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    started_ = true;
    if (n == 0) {
      // May still add text for an unfinished last character, so the loop checks the buffer again
      // before giving 0.
      converter_.finish(pending_);
      ended_ = true;
    } else {
      converter_.convert(bytes, pending_);
    }
  }
  const std::size_t count = std::min(size, pending_.size() - pending_used_);
  std::memcpy(out, pending_.data() + pending_used_, count);
  pending_used_ += count;
  return count;
}

}  // namespace korvan
