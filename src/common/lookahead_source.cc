/*
 * Serves bytes from three places in a fixed order: held bytes while a replay runs, then what is
 * left in peeked_, and only then the inner source. While a hold is on, live reads are also
 * appended to held_, so hold() has to come before the reads that replay() is to give again. Once a
 * replay runs dry the hold ends too, and reading goes on live.
 */
#include "common/lookahead_source.h"

#include <algorithm>
#include <cstring>

namespace korvan {
namespace {
// Peeked bytes beyond this are given back to the heap once read.
constexpr std::size_t kPeekKept = 256 * 1024;
}

std::size_t LookaheadSource::fetch(std::size_t size) {
  const std::size_t before = peeked_.size();
  peeked_.resize(before + size);
  const std::size_t n = inner_->read(peeked_.data() + before, size);
  peeked_.resize(before + n);
  return n;
}

// The view points into peeked_, so a later peek or read may invalidate it.
std::string_view LookaheadSource::peek(std::size_t size) {
  if (peeked_.size() - used_ < size && used_ > 0) {
    peeked_.erase(0, used_);
    used_ = 0;
  }
  // One fetch may bring fewer bytes than asked. Wanting 6 with 2 left asks for max(4, 4096) =
  // 4096.
  while (peeked_.size() - used_ < size && fetch(std::max(size - (peeked_.size() - used_), std::size_t{4096})) > 0) {
  }
  return std::string_view(peeked_).substr(used_, size);
}

void LookaheadSource::hold(const std::string& spill_stem) {
  held_ = std::make_unique<HeldBytes>(spill_stem);
  replaying_ = false;
  hold_failed_ = false;
}

void LookaheadSource::replay() {
  if (held_ == nullptr) return;
  held_->replay();
  replaying_ = true;
}

SourceFault LookaheadSource::fault() const {
  if (const SourceFault inner = inner_->fault()) return inner;
  if (hold_failed_ || (held_ != nullptr && held_->failed())) return SourceFault{SourceFault::Kind::hold_failed, 0};
  return {};
}

std::size_t LookaheadSource::read(char* out, std::size_t size) {
  if (replaying_) {
    if (const std::size_t n = held_->read(out, size); n > 0) return n;
    // Saved before held_ goes, because fault() cannot ask it afterwards.
    hold_failed_ = held_->failed();
    held_.reset();
    replaying_ = false;
    if (hold_failed_) return 0;
  }
  std::size_t n = 0;
  if (used_ < peeked_.size()) {
    n = std::min(size, peeked_.size() - used_);
    std::memcpy(out, peeked_.data() + used_, n);
    used_ += n;
    if (used_ == peeked_.size()) {
      // Nothing peeked is left: the inner source's bytes pass straight on.
      if (peeked_.capacity() > kPeekKept) std::string().swap(peeked_);
      peeked_.clear();
      used_ = 0;
    }
  } else {
    n = inner_->read(out, size);
  }
  if (held_ != nullptr && n > 0 && !held_->append(std::string_view(out, n))) return 0;
  return n;
}

bool LookaheadSource::restart() {
  if (!inner_->restart()) return false;
  peeked_.clear();
  used_ = 0;
  held_.reset();
  replaying_ = false;
  hold_failed_ = false;
  return true;
}

}  // namespace korvan
