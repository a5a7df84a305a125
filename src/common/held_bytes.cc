/*
 * Holds bytes in two stages, first in memory, then in a temporary file, and gives them back in the
 * order they came. Calls go append, then replay once, then read until it returns 0; append refuses
 * after replay, and read gives nothing before it. The first failure sets failed_, which ends
 * further keeping.
 */
#include "common/held_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/new_file.h"

namespace korvan {
namespace {

// Names tried when a file of an earlier run with the same process id was
// left behind.
constexpr int kTemporaryNameTries = 100;

}  // namespace

HeldBytes::HeldBytes(std::string stem, std::size_t memory_limit)
    : stem_(std::move(stem)), memory_limit_(memory_limit) {}

HeldBytes::~HeldBytes() { remove_file(); }

void HeldBytes::remove_file() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!path_.empty()) std::remove(path_.c_str());
  path_.clear();
  removal_.reset();
}

bool HeldBytes::append(std::string_view bytes) {
  if (failed_ || replaying_) return false;
  size_ += bytes.size();
  // Once a file exists every piece goes there, even one that would still fit in memory. So memory_
  // holds the beginning and the file the rest, and read can give back one after the other.
  if (path_.empty() && (stem_.empty() || memory_.size() + bytes.size() <= memory_limit_)) {
    memory_.append(bytes);
    return true;
  }
  return spill(bytes);
}

bool HeldBytes::spill(std::string_view bytes) {
  if (path_.empty()) {
    const std::string name = stem_ + "." + std::to_string(current_process_id()) + "-";
    for (int attempt = 0; attempt < kTemporaryNameTries && file_ == nullptr; ++attempt) {
      path_ = name + std::to_string(attempt) + ".tmp";
      // Registered before the file exists, so no moment leaves it behind
      // (one registration at a time: the last one goes first).
      removal_.reset();
      removal_ = std::make_unique<RemoveOnInterrupt>(path_);
      // Cleared so that the test below sees the error of this attempt. Only a name already taken
      // is worth the next number; with other errors, such as a missing folder, another name would
      // not help.
      errno = 0;
      file_ = create_new_file(path_);
      if (file_ == nullptr && errno != EEXIST) break;
    }
    if (file_ == nullptr) {
      path_.clear();
      removal_.reset();
      failed_ = true;
      return false;
    }
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    failed_ = true;
    remove_file();
    return false;
  }
  return true;
}

void HeldBytes::replay() {
  if (replaying_) return;
  replaying_ = true;
  memory_used_ = 0;
  if (file_ == nullptr) return;
  // Written completely, then read back from its start.
  const bool written = std::fclose(file_) == 0;
  // fclose writes out what is still buffered, so its failure means the file is incomplete and must
  // not be read back.
  file_ = written ? std::fopen(path_.c_str(), "rb") : nullptr;
  if (file_ == nullptr) {
    failed_ = true;
    remove_file();
  }
}

std::size_t HeldBytes::read(char* out, std::size_t size) {
  if (!replaying_ || size == 0) return 0;
  if (memory_used_ < memory_.size()) {
    const std::size_t n = std::min(size, memory_.size() - memory_used_);
    std::memcpy(out, memory_.data() + memory_used_, n);
    memory_used_ += n;
    // The swap gives the memory back at once, where clear() would usually keep it.
    if (memory_used_ == memory_.size()) std::string().swap(memory_);
    return n;
  }
  memory_used_ = memory_.size();
  if (file_ == nullptr) return 0;
  const std::size_t n = std::fread(out, 1, size, file_);
  // Both the end of the file and a read error arrive here as 0 bytes; ferror tells them apart, and
  // the file goes either way.
  if (n == 0) {
    if (std::ferror(file_)) failed_ = true;
    remove_file();
  }
  return n;
}

}  // namespace korvan
