#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

#include "image/file_replace.h"

namespace korvan {

// rename() replaces an existing target atomically on POSIX systems.
bool rename_over(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Signal 0 only asks: ESRCH is the one answer that says no such process
// (EPERM is a process of another user).
bool process_exists(unsigned long id) {
  if (id == 0 || id > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return true;
  return kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

std::vector<std::string> files_named_after(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = path.substr(folder.size());
  std::vector<std::string> files;
  DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return files;
  while (const dirent* entry = readdir(listing)) {
    const std::string entry_name = entry->d_name;
    if (entry_name.compare(0, name.size(), name) != 0) continue;
    const std::string file = folder + entry_name;
    // Not through a symbolic link: only a file that lies here itself.
    struct stat status {};
    if (lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode)) files.push_back(file);
  }
  closedir(listing);
  return files;
}

}  // namespace korvan
