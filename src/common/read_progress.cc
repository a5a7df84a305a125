#include "common/read_progress.h"

#include <cstdio>
#include <string>

namespace korvan {
namespace {

// The line is drawn at most this often.
constexpr double kRefreshSeconds = 0.25;

// Millions of bytes with one decimal, written with a comma.
std::string megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  std::string result(text);
  for (char& c : result) {
    if (c == '.') c = ',';
  }
  return result;
}

std::string elapsed(double seconds) {
  const long whole = static_cast<long>(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

// Counts the bytes of a source and has the line drawn when it is due.
class ReadProgress::Counted final : public ByteSource {
 public:
  Counted(std::unique_ptr<ByteSource> inner, ReadProgress& progress, std::uint64_t& count)
      : inner_(std::move(inner)), progress_(progress), count_(count) {}
  std::size_t read(char* out, std::size_t size) override {
    const std::size_t n = inner_->read(out, size);
    count_ += n;
    progress_.update();
    return n;
  }
  SourceFault fault() const override { return inner_->fault(); }
  bool restartable() const override { return inner_->restartable(); }
  // Counted again from the start: the line shows the pass that runs.
  bool restart() override {
    if (!inner_->restart()) return false;
    count_ = 0;
    return true;
  }

 private:
  std::unique_ptr<ByteSource> inner_;
  ReadProgress& progress_;
  std::uint64_t& count_;
};

ReadProgress::ReadProgress(Console& console, SecondsClock now) : console_(console), now_(std::move(now)) {
  if (console_.shows_progress()) start_ = now_();
}

ReadProgress::~ReadProgress() {
  if (shown_) console_.end_progress_line();
}

std::unique_ptr<ByteSource> ReadProgress::count_read(std::unique_ptr<ByteSource> raw) {
  return std::make_unique<Counted>(std::move(raw), *this, read_);
}

std::unique_ptr<ByteSource> ReadProgress::count_unpacked(std::unique_ptr<ByteSource> unpacked) {
  packed_ = true;
  return std::make_unique<Counted>(std::move(unpacked), *this, unpacked_);
}

void ReadProgress::update() {
  if (!console_.shows_progress()) return;
  const double now = now_();
  const double seconds = now - start_;
  if (seconds <= kReadProgressDelaySeconds || (shown_ && now - last_refresh_ < kRefreshSeconds)) return;
  last_refresh_ = now;
  shown_ = true;
  std::string line = "Lesen  " + megabytes(read_);
  if (packed_) line += ", entpackt " + megabytes(unpacked_);
  console_.progress_line(line + "  " + elapsed(seconds));
}

}  // namespace korvan
