#include "guide/guide_input.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "common/ascii.h"
#include "guide/text_to_windows1252.h"

namespace korvan {
namespace {

// White space before the first '<' of a listing is looked at this far.
constexpr std::size_t kListingLookahead = 4096;

bool looks_like_listing(std::string_view head) {
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return true;
  if (head.starts_with(kUtf8ByteOrderMark)) head.remove_prefix(kUtf8ByteOrderMark.size());
  while (!head.empty() && is_xml_blank(head.front())) head.remove_prefix(1);
  return !head.empty() && head.front() == '<';
}

class FileSource final : public ByteSource {
 public:
  explicit FileSource(InputFile file) : file_(std::move(file)) {}
  std::size_t read(char* out, std::size_t size) override { return std::fread(out, 1, size, file_.get()); }
  bool failed() const override { return std::ferror(file_.get()) != 0; }

 private:
  InputFile file_;
};

// Bytes taken from a source while its text was recognised, given again
// before the rest: a pipe cannot be opened a second time for them.
class ReplayedSource final : public ByteSource {
 public:
  ReplayedSource(std::string taken, std::unique_ptr<ByteSource> rest)
      : taken_(std::move(taken)), rest_(std::move(rest)) {}
  std::size_t read(char* out, std::size_t size) override {
    if (taken_used_ == taken_.size()) return rest_->read(out, size);
    const std::size_t count = std::min(size, taken_.size() - taken_used_);
    std::memcpy(out, taken_.data() + taken_used_, count);
    taken_used_ += count;
    return count;
  }
  bool failed() const override { return rest_->failed(); }

 private:
  std::string taken_;
  std::size_t taken_used_ = 0;
  std::unique_ptr<ByteSource> rest_;
};

// Whether the path names a file that gives the same bytes when it is opened
// again (not a pipe or a terminal).
bool can_read_again(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Whether the whole text is UTF-8; stops at the first byte that is not.
// With `taken`, every byte read is appended there.
bool text_is_utf8(ByteSource& source, std::string* taken) {
  Utf8Detector detector;
  char chunk[64 * 1024];
  std::size_t n;
  while ((n = source.read(chunk, sizeof chunk)) > 0) {
    if (taken != nullptr) taken->append(chunk, n);
    detector.feed(std::string_view(chunk, n));
    if (detector.has_byte_order_mark()) return true;
    if (detector.decided_not_utf8()) return false;
  }
  return detector.is_utf8();
}

}  // namespace

Utf8TextSource::Utf8TextSource(std::unique_ptr<ByteSource> inner) : inner_(std::move(inner)) {}

std::size_t Utf8TextSource::read(char* out, std::size_t size) {
  while (pending_used_ == pending_.size()) {
    if (ended_) return 0;
    pending_.clear();
    pending_used_ = 0;
    char chunk[16 * 1024];
    std::size_t n = inner_->read(chunk, sizeof chunk);
    std::string_view bytes(chunk, n);
    // The byte order mark is no character of the text.
    if (!started_ && bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    started_ = true;
    if (n == 0) {
      converter_.finish(pending_);
      ended_ = true;
    } else {
      converter_.convert(bytes, pending_);
    }
  }
  std::size_t count = std::min(size, pending_.size() - pending_used_);
  std::memcpy(out, pending_.data() + pending_used_, count);
  pending_used_ += count;
  return count;
}

bool open_guide_input(const std::string& path, GuideInput* input) {
  std::unique_ptr<PackedInput> packed = PackedInput::open(path);
  if (!packed) return false;
  if (looks_like_listing(packed->peek(kListingLookahead))) {
    input->kind = GuideKind::listing;
    input->packed = std::move(packed);
    input->source = input->packed.get();
    return true;
  }
  input->kind = GuideKind::text;
  const bool is_packed = packed->packing() != Packing::none;
  const bool read_again = can_read_again(path);
  std::string taken;
  input->utf8_text = text_is_utf8(*packed, read_again ? nullptr : &taken);
  if (packed->failed()) {
    input->packed = std::move(packed);  // the caller refuses the file
    return true;
  }
  if (!read_again) {
    std::unique_ptr<ByteSource> replayed = std::make_unique<ReplayedSource>(std::move(taken), std::move(packed));
    input->converted = input->utf8_text ? std::make_unique<Utf8TextSource>(std::move(replayed)) : std::move(replayed);
    input->source = input->converted.get();
    return true;
  }
  if (is_packed) {
    packed = PackedInput::open(path);
    if (!packed) return false;
    if (input->utf8_text) {
      input->converted = std::make_unique<Utf8TextSource>(std::move(packed));
      input->source = input->converted.get();
    } else {
      input->packed = std::move(packed);
      input->source = input->packed.get();
    }
    return true;
  }
  // Plain guide text is read in text mode, as it always was.
  packed.reset();
  InputFile file = open_input_file(path, "r");
  if (!file) return false;
  if (input->utf8_text) {
    input->converted = std::make_unique<Utf8TextSource>(std::make_unique<FileSource>(std::move(file)));
    input->source = input->converted.get();
  } else {
    input->file = std::move(file);
  }
  return true;
}

bool load_channel_file(const std::string& path, ChannelTable& table, Console& console) {
  InputFile file = open_input_file(path, "r");
  if (!file) return false;
  std::string text;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) text.append(chunk, n);
  Utf8Detector detector;
  detector.feed(text);
  if (detector.is_utf8()) {
    std::string_view utf8 = text;
    if (utf8.starts_with(kUtf8ByteOrderMark)) utf8.remove_prefix(kUtf8ByteOrderMark.size());
    text = transliterate_to_windows1252(utf8);
    console.note("Hinweis: '" + path + "' ist in UTF-8 gespeichert und wird nach Windows-1252 umgesetzt.\n");
  }
  table.load_sender_text(text);
  return true;
}

}  // namespace korvan
