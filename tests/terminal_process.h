#pragma once
// Runs a program with standard error (and optionally standard output) on a
// pseudo-terminal, as a user at a terminal would see it; the signal of
// `options` (signal_when, signal_number) reaches it as from run_process.

#include <string>
#include <vector>

#include "run_process.h"

namespace korvan::testing {

struct TerminalResult {
  int exit_status = -1;
  std::string terminal;  // every byte the terminal received, unprocessed
  std::string out;       // standard output when it is not the terminal
};

TerminalResult run_on_terminal(const std::vector<std::string>& argv, const ProcessOptions& options,
                               bool out_on_terminal);

}  // namespace korvan::testing
