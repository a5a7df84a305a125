/*
 * Creates files with the Windows C runtime, in binary so that LF is not turned into CR LF.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "common/new_file.h"

namespace korvan {

std::FILE* create_new_file(const std::string& path) {
  const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "wb");
  // Without a stream, the descriptor is still ours to close.
  if (file == nullptr) _close(fd);
  return file;
}

unsigned long current_process_id() { return GetCurrentProcessId(); }

}  // namespace korvan
