#include "common/text_mode_source.h"

namespace korvan {
namespace {
constexpr char kCtrlZ = '\x1A';
}

std::size_t TextModeSource::read(char* out, std::size_t size) {
  std::size_t made = 0;
  while (made < size && !ended_) {
    if (used_ == length_) {
      if (made > 0) break;
      used_ = 0;
      length_ = inner_->read(buffer_, sizeof buffer_);
      if (length_ == 0) {
        // At the end a held-back CR is a CR.
        if (cr_pending_) out[made++] = '\r';
        cr_pending_ = false;
        break;
      }
    }
    const char c = buffer_[used_++];
    if (cr_pending_) {
      cr_pending_ = false;
      if (c == '\n') {
        out[made++] = '\n';
        continue;
      }
      out[made++] = '\r';
      if (made == size) {
        --used_;  // the byte after the CR comes with the next read
        break;
      }
    }
    if (c == kCtrlZ) {
      ended_ = true;
    } else if (c == '\r') {
      // Whether it ends a line shows only with the next byte.
      cr_pending_ = true;
    } else {
      out[made++] = c;
    }
  }
  return made;
}

bool TextModeSource::restart() {
  if (!inner_->restart()) return false;
  ended_ = false;
  cr_pending_ = false;
  used_ = length_ = 0;
  return true;
}

std::unique_ptr<ByteSource> text_mode(std::unique_ptr<ByteSource> file) {
  if (!kTextModeTranslates) return file;
  return std::make_unique<TextModeSource>(std::move(file));
}

}  // namespace korvan
