#pragma once
// The receiver's side of the memory command protocol, free of any I/O:
// bytes from the line go in, answers come out. Write commands take their
// data by count; read commands are answered with exactly the asked bytes,
// unless a fault of the plan says otherwise.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "receiver/fault_plan.h"

namespace korvan::receiver {

struct Answer {
  std::vector<std::uint8_t> bytes;
  int delay_ms = 0;  // from the moment the command was complete
};

struct FaultSettings {
  int extra_bytes = 5;  // surplus bytes of an extra_read answer
  int delay_ms = 500;   // lateness of a delay_read answer
};

class ReceiverProtocol {
 public:
  ReceiverProtocol(std::uint32_t base, std::size_t memory_size, FaultPlan faults = {},
                   FaultSettings settings = {});

  // Takes bytes as they came off the line; appends the answers they call for.
  void feed(std::span<const std::uint8_t> bytes, std::vector<Answer>& answers);

  std::uint32_t base() const { return base_; }
  const std::vector<std::uint8_t>& memory() const { return memory_; }
  // For a fault that a plan cannot say: a test may change what the device
  // holds between two commands.
  std::vector<std::uint8_t>& memory() { return memory_; }
  // Bytes from base up to the highest address written so far.
  std::size_t written_extent() const { return written_extent_; }
  // Every command line as received, without its CR; unknown lines too.
  const std::vector<std::string>& commands() const { return commands_; }
  // True once a fall_silent fault struck: from then on nothing is taken.
  bool silent() const { return silent_; }

 private:
  void command_complete(std::vector<Answer>& answers);
  void store(std::uint8_t byte);
  void data_complete();
  Answer read_answer(std::uint32_t start, std::uint32_t end);
  bool strikes(FaultKind kind, std::uint32_t start, std::uint32_t end) {
    return faults_.strikes(kind, start, end - start);
  }

  std::uint32_t base_;
  std::vector<std::uint8_t> memory_;
  FaultPlan faults_;
  FaultSettings settings_;
  std::size_t written_extent_ = 0;
  std::vector<std::string> commands_;

  std::string line_;            // command text being received
  std::uint32_t write_start_ = 0;
  std::uint32_t write_end_ = 0;
  std::uint32_t write_next_ = 0;  // address of the next data byte
  bool in_data_ = false;
  bool damage_this_write_ = false;
  bool silent_after_this_write_ = false;
  bool silent_ = false;
};

}  // namespace korvan::receiver
