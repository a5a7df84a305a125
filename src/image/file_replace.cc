#include "image/file_replace.h"

#include <cerrno>

#include "common/interrupt.h"

namespace korvan {
namespace {

// Names tried when a temporary file of an earlier run with the same
// process id was left behind.
constexpr int kTemporaryNameTries = 100;

WriteFailure failure_of(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return WriteFailure::no_permission;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return WriteFailure::disk_full;
    case EROFS:
      return WriteFailure::read_only;
    case ENOENT:
    case ENOTDIR:
      return WriteFailure::folder_missing;
    default:
      return WriteFailure::other;
  }
}

}  // namespace

WriteFailure replace_file(const std::string& path, std::span<const ByteRange> parts, ReplacementNote told) {
  const std::string stem = path + "." + std::to_string(current_process_id()) + "-";
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    const std::string temporary = stem + std::to_string(attempt) + ".tmp";
    // Registered before the file exists, so no moment leaves it behind.
    RemoveOnInterrupt removal(temporary);
    errno = 0;
    std::FILE* file = create_new_file(temporary);
    if (file == nullptr) {
      if (errno == EEXIST) continue;
      return failure_of(errno);
    }
    int error = 0;
    for (const ByteRange& part : parts) {
      if (part.size != 0 && std::fwrite(part.data, 1, part.size, file) != part.size && error == 0) {
        error = errno != 0 ? errno : EIO;
      }
    }
    if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    if (error == 0) {
      // From here a missing temporary file means it was renamed into place.
      if (told.note != nullptr) told.note->arm_once_gone(told.text, temporary);
      if (rename_over(temporary, path)) {
        if (told.note != nullptr) told.note->arm(told.text);
        return WriteFailure::none;
      }
      error = errno;
      if (told.note != nullptr) told.note->disarm();
    }
    std::remove(temporary.c_str());
    return failure_of(error);
  }
  return WriteFailure::other;
}

std::string write_failure_reason(WriteFailure failure) {
  switch (failure) {
    case WriteFailure::none:
      return "";
    case WriteFailure::no_permission:
      return "keine Schreibberechtigung im Ordner des Abbilds";
    case WriteFailure::disk_full:
      return "der Datentraeger ist voll";
    case WriteFailure::read_only:
      return "der Datentraeger ist schreibgeschuetzt";
    case WriteFailure::folder_missing:
      return "der Ordner des Abbilds ist nicht vorhanden";
    case WriteFailure::other:
      break;
  }
  return "das System meldet einen Schreibfehler";
}

}  // namespace korvan
