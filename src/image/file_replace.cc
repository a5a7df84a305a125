#include "image/file_replace.h"

#include <cerrno>
#include <filesystem>
#include <cstdio>

#include "common/interrupt.h"
#include "common/new_file.h"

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

// Digits alone, at most `most` of them and without a leading zero, as
// std::to_string writes a number.
std::optional<unsigned long> digits_value(std::string_view text, std::size_t most) {
  if (text.empty() || text.size() > most || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned long long>(c - '0');
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<unsigned long>(value);
}

}  // namespace

std::string temporary_name(const std::string& path, unsigned long process, int attempt) {
  return path + "." + std::to_string(process) + "-" + std::to_string(attempt) + ".tmp";
}

std::optional<unsigned long> temporary_owner(std::string_view suffix) {
  constexpr std::string_view kEnd = ".tmp";
  if (suffix.size() < 1 + kEnd.size() || suffix.front() != '.' || !suffix.ends_with(kEnd)) return std::nullopt;
  const std::string_view middle = suffix.substr(1, suffix.size() - 1 - kEnd.size());
  const std::size_t dash = middle.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<unsigned long> process = digits_value(middle.substr(0, dash), 10);
  // Process 0 is no process a run could have been.
  if (!process || *process == 0 || !digits_value(middle.substr(dash + 1), 10)) return std::nullopt;
  return process;
}

void remove_leftover_temporaries(const std::string& path,
                                 const std::function<bool(unsigned long)>& process_exists) {
  for (const std::string& file : files_named_after(path)) {
    // A listing may also match short or differently cased names.
    if (!std::string_view(file).starts_with(path)) continue;
    const std::optional<unsigned long> owner = temporary_owner(std::string_view(file).substr(path.size()));
    if (owner && !process_exists(*owner)) std::remove(file.c_str());
  }
}

WriteFailure replace_file(const std::string& path, std::span<const ByteRange> parts, ReplacementNote told) {
  remove_leftover_temporaries(path, process_exists);
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    const std::string temporary = temporary_name(path, current_process_id(), attempt);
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
    // A folder of the image's name takes no file, whatever the system calls it.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) return WriteFailure::is_folder;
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
      return "der Datentr\xE4ger ist voll";
    case WriteFailure::read_only:
      return "der Datentr\xE4ger ist schreibgesch\xFCtzt";
    case WriteFailure::folder_missing:
      return "der Ordner des Abbilds ist nicht vorhanden";
    case WriteFailure::is_folder:
      return "an der Stelle des Abbilds steht ein Ordner gleichen Namens";
    case WriteFailure::other:
      break;
  }
  return "das System meldet einen Schreibfehler";
}

}  // namespace korvan
