// korvan-plain-read: the floor for the conversion's speed. Reads a guide file
// line by line exactly as the converter's reader does (text mode, pieces of
// at most 32766 bytes including the NUL) and does nothing else with the
// lines but count them.

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvan-plain-read FILE\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "r");
  if (file == nullptr) {
    std::fprintf(stderr, "korvan-plain-read: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<char> line(32768);
  long lines = 0;
  long bytes = 0;
  while (std::fgets(line.data(), 32766, file) != nullptr) {
    ++lines;
    bytes += static_cast<long>(std::strlen(line.data()));
  }
  std::fclose(file);
  std::printf("lines=%ld\nbytes=%ld\n", lines, bytes);
  return 0;
}
