#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "image/file_replace.h"

namespace korvan {
namespace {

// Another program (a virus scanner, an editor, an upload reading the old
// image) may hold the target open for a moment; the replacement is tried
// again for about two seconds.
constexpr int kReplaceTries = 20;
constexpr DWORD kReplacePauseMs = 100;

bool held_by_another_process(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

int errno_of(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
      return ENOENT;
    default:
      return EIO;
  }
}

}  // namespace

// rename() refuses an existing target on Windows; MoveFileEx replaces it.
bool rename_over(const std::string& from, const std::string& to) {
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) return true;
    const DWORD error = GetLastError();
    if (!held_by_another_process(error) || attempt == kReplaceTries) {
      errno = errno_of(error);
      return false;
    }
    Sleep(kReplacePauseMs);
  }
}

// A process that has ended but whose object another program still holds
// open is signalled; only "no such process" (ERROR_INVALID_PARAMETER) and
// an ended process say no. Access denied is a process that runs.
bool process_exists(unsigned long id) {
  if (id == 0) return true;
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  // A wait that fails tells nothing: the process counts as running.
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return !ended;
}

std::vector<std::string> files_named_after(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  std::vector<std::string> files;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((path + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    // Neither folders nor links: only a file that lies here itself.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
      files.push_back(folder + found.cFileName);
    }
  } while (FindNextFileA(search, &found) != 0);
  FindClose(search);
  return files;
}

}  // namespace korvan
