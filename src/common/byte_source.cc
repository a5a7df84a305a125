#include "common/byte_source.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace korvan {

std::unique_ptr<FileSource> FileSource::open(const std::string& path) {
  InputFile file = open_input_file(path, "rb");
  if (!file) return nullptr;
  // Its readers ask for large pieces, which then go from the system straight
  // into their buffers rather than through the stream's buffer as well.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  std::error_code error;
  const bool regular = std::filesystem::is_regular_file(path, error);
  std::uint64_t size = 0;
  if (regular) {
    const std::uintmax_t n = std::filesystem::file_size(path, error);
    if (!error) size = n;
  }
  return std::unique_ptr<FileSource>(new FileSource(std::move(file), regular, size));
}

FileSource::FileSource(InputFile file, bool regular, std::uint64_t size)
    : file_(std::move(file)), regular_(regular), regular_size_(size) {}

std::size_t FileSource::read(char* out, std::size_t size) {
  if (std::ferror(file_.get())) return 0;
  return std::fread(out, 1, size, file_.get());
}

SourceFault FileSource::fault() const {
  return std::ferror(file_.get()) ? SourceFault{SourceFault::Kind::read_error, 0} : SourceFault{};
}

bool FileSource::restart() {
  // A pipe or a terminal gives its bytes once.
  if (!regular_ || std::ferror(file_.get())) return false;
  return std::fseek(file_.get(), 0, SEEK_SET) == 0;
}

std::size_t MemorySource::read(char* out, std::size_t size) {
  const std::size_t n = std::min(size, bytes_.size() - used_);
  std::memcpy(out, bytes_.data() + used_, n);
  used_ += n;
  return n;
}

bool read_whole(ByteSource& source, std::string& out) {
  char chunk[64 * 1024];
  for (std::size_t n; (n = source.read(chunk, sizeof chunk)) > 0;) out.append(chunk, n);
  return !source.failed();
}

}  // namespace korvan
