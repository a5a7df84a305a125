/*
 * Reads faults from their text form and decides, command by command, whether one applies. Parsing
 * cuts the text from the end: first the count, then the length, then the address. Asking strikes
 * has an effect, since it spends one time of each limited fault that matches.
 */
#include "receiver/fault_plan.h"

#include <charconv>

namespace korvan::receiver {
namespace {

// The whole text must be a number: an empty text, trailing characters or a value too large for
// Number fail.
template <typename Number>
bool parse_number(std::string_view text, Number& value, int base) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<Fault> parse_fault(FaultKind kind, std::string_view text) {
  Fault fault;
  fault.kind = kind;
  std::string_view address = text;
  if (const auto colon = text.find(':'); colon != std::string_view::npos) {
    address = text.substr(0, colon);
    const std::string_view times = text.substr(colon + 1);
    // A typed -1 parses but is below 1, so kAlways is reached through the word alone.
    if (times == "always") {
      fault.times = kAlways;
    } else if (!parse_number(times, fault.times, 10) || fault.times < 1) {
      return std::nullopt;
    }
  }
  if (const auto slash = address.find('/'); slash != std::string_view::npos) {
    std::uint32_t length = 0;
    if (!parse_number(address.substr(slash + 1), length, 16)) return std::nullopt;
    fault.length = length;
    address = address.substr(0, slash);
  }
  if (address != "all") {
    if (address.starts_with("0x") || address.starts_with("0X")) address.remove_prefix(2);
    std::uint32_t value = 0;
    if (!parse_number(address, value, 16)) return std::nullopt;
    fault.address = value;
  }
  return fault;
}

bool FaultPlan::strikes(FaultKind kind, std::uint32_t address, std::uint32_t length) {
  bool struck = false;
  // There is no early exit: two faults of one time each on the same command are both spent by a
  // single strike.
  for (Fault& fault : faults_) {
    if (fault.kind != kind || fault.times == 0) continue;
    if (fault.address && *fault.address != address) continue;
    if (fault.length && *fault.length != length) continue;
    if (fault.times != kAlways) --fault.times;
    struck = true;
  }
  return struck;
}

}  // namespace korvan::receiver
