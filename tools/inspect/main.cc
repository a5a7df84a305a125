// korvan-inspect: checks an EPG image and lists what it holds.

#include <string>
#include <vector>

#include "common/console.h"
#include "inspect/inspect_command.h"

int main(int argc, char** argv) {
  // The listing is UTF-8.
  korvan::StdConsole console(korvan::TextEncoding::utf8);
  std::vector<std::string> args(argv + 1, argv + argc);
  return korvan::inspect::run_inspect(args, console);
}
