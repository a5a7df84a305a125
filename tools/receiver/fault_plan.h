#pragma once
// Faults the emulated receiver injects on request: which kind, for which
// command (by its start address and, where that alone does not tell, its
// length; or every command), how often.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvan::receiver {

enum class FaultKind {
  damage_write,  // the block is stored with one byte changed
  damage_read,   // the answer has one byte changed; memory stays intact
  short_read,    // the answer lacks its last byte
  extra_read,    // the answer has surplus bytes behind it
  delay_read,    // the answer starts late
  mute_read,     // no answer at all
  fall_silent,   // after the data of this write, nothing more is taken or answered
};

struct Fault {
  FaultKind kind = FaultKind::damage_write;
  std::optional<std::uint32_t> address;  // none: every block
  int times = 1;                         // kAlways: no limit
  std::optional<std::uint32_t> length;   // none: a command of any length
};

inline constexpr int kAlways = -1;

// Reads "ADDR[/LENGTH][:COUNT]": ADDR is the command's start address in hex
// (with or without 0x) or "all"; LENGTH the command's byte count in hex
// (4 for the magic's write and read-back at 9C000000, which block 0 shares
// its address with); COUNT a positive number or "always" (default 1).
std::optional<Fault> parse_fault(FaultKind kind, std::string_view text);

class FaultPlan {
 public:
  void add(const Fault& fault) { faults_.push_back(fault); }
  // True when a fault of this kind applies to the command of `length`
  // bytes at `address`; uses up one of its times.
  bool strikes(FaultKind kind, std::uint32_t address, std::uint32_t length);

 private:
  std::vector<Fault> faults_;
};

}  // namespace korvan::receiver
