/*
 * Reads a file in 64 KiB chunks until it ends or its size passes the limit, and reports a file it
 * cannot open or read as German text in the result. A failed read drops the bytes gathered so far,
 * so a partial file is never handed on as a whole one.
 */
#include "inspect/image_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace korvan::inspect {
namespace {

std::string reason(int error) {
  switch (error) {
    case ENOENT:
      return "Datei nicht gefunden";
    case EACCES:
      return "keine Leseberechtigung";
    case EISDIR:
      return "ist ein Verzeichnis";
    default:
      return std::strerror(error);
  }
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

ImageFile read_image_file(const std::string& path, std::uint64_t limit) {
  ImageFile result;
  // Windows refuses to open a folder with EACCES, as if it lacked permission.
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    result.error = reason(EISDIR);
    return result;
  }
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    result.error = reason(errno);
    return result;
  }
  char chunk[65536];
  // With `<=`, a file of exactly `limit` bytes gets one more read, which shows that it ends there.
  while (result.bytes.size() <= limit) {
    errno = 0;
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    result.bytes.insert(result.bytes.end(), chunk, chunk + got);
    if (got < sizeof chunk) {
      if (std::ferror(file.get())) {
        result.error = reason(errno != 0 ? errno : EIO);
        result.bytes.clear();
        return result;
      }
      break;
    }
  }
  if (result.bytes.size() > limit) {
    // The last chunk can overshoot the limit by up to 65536 bytes. Cutting to limit + 1 keeps the
    // first byte past the limit, so a caller can still show it.
    result.bytes.resize(static_cast<std::size_t>(limit) + 1);
    result.longer_than_limit = true;
  }
  result.readable = true;
  return result;
}

}  // namespace korvan::inspect
