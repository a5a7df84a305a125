#include "common/lookahead_source.h"

#include <algorithm>
#include <cstring>

namespace korvan {
namespace {
constexpr std::size_t kFetchChunk = 64 * 1024;
}

std::size_t LookaheadSource::fetch(std::size_t size) {
  const std::size_t before = kept_.size();
  kept_.resize(before + size);
  const std::size_t n = inner_->read(kept_.data() + before, size);
  kept_.resize(before + n);
  return n;
}

std::string_view LookaheadSource::peek(std::size_t size) {
  while (kept_.size() - used_ < size && fetch(std::max(size - (kept_.size() - used_), std::size_t{4096})) > 0) {
  }
  return std::string_view(kept_).substr(used_, size);
}

void LookaheadSource::hold() {
  kept_.erase(0, used_);
  used_ = 0;
  holding_ = true;
}

void LookaheadSource::replay() {
  used_ = 0;
  holding_ = false;
}

std::size_t LookaheadSource::read(char* out, std::size_t size) {
  if (used_ == kept_.size()) {
    if (!holding_) {
      // Nothing kept is left: the inner source's bytes pass straight on.
      if (kept_.capacity() != 0) {
        std::string().swap(kept_);
        used_ = 0;
      }
      return inner_->read(out, size);
    }
    if (fetch(std::max(size, kFetchChunk)) == 0) return 0;
  }
  const std::size_t n = std::min(size, kept_.size() - used_);
  std::memcpy(out, kept_.data() + used_, n);
  used_ += n;
  return n;
}

bool LookaheadSource::restart() {
  if (!inner_->restart()) return false;
  kept_.clear();
  used_ = 0;
  holding_ = false;
  return true;
}

}  // namespace korvan
