#include <fcntl.h>
#include <unistd.h>

#include "common/new_file.h"

namespace korvan {

std::FILE* create_new_file(const std::string& path) {
  // 0666 and the user's umask, as fopen gives a new file.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) close(fd);
  return file;
}

unsigned long current_process_id() { return static_cast<unsigned long>(getpid()); }

}  // namespace korvan
