#pragma once
// Command line of korvan-receiver.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "receiver/fault_plan.h"
#include "receiver/receiver_protocol.h"

namespace korvan::receiver {

struct ReceiverOptions {
  std::size_t memory_size = 8 * 1024 * 1024;
  std::string save_path;                 // empty: memory is not saved
  std::optional<std::size_t> save_size;  // none: up to the highest address written
  std::string log_path;                  // empty: no command log
  std::string link_path;                 // empty: no symbolic link to the device
  double timeout_seconds = 0;            // 0: no time limit
  bool end_on_eof = false;
  bool end_when_silent = false;  // end (as on a signal) once a fall_silent fault struck
  bool verbose = false;
  bool help = false;
  FaultPlan faults;
  FaultSettings fault_settings;
};

// Parses the arguments after the program name. On error returns nothing
// and puts a one-line message into *error.
std::optional<ReceiverOptions> parse_receiver_options(const std::vector<std::string>& args,
                                                      std::string* error);

const char* receiver_usage();

}  // namespace korvan::receiver
