/*
 * Turns a byte stream into memory writes and read answers with a small state machine. Bytes
 * collect in a line until CR completes a command; a write command then switches to data mode until
 * its count is used up, and a read command builds its answer at once. The fault plan is consulted
 * per command, and silence ends all intake.
 */
#include "receiver/receiver_protocol.h"

#include <algorithm>

namespace korvan::receiver {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kCarriageReturn = 0x0D;
// Longer lines are no command; keep the buffer from growing on noise.
constexpr std::size_t kMaxLine = 64;

bool parse_hex8(std::string_view text, std::uint32_t& value) {
  value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;  // the host sends lower case only
    }
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

// "ssssssss-eeeeeeeeX" with X the command letter.
bool parse_command(std::string_view line, std::uint32_t& start, std::uint32_t& end, char& kind) {
  // 8 digits, a dash, 8 digits and the letter make 18 characters, so parse_hex8 gets exactly the
  // eight digits that fill 32 bits.
  if (line.size() != 18 || line[8] != '-') return false;
  kind = line[17];
  return parse_hex8(line.substr(0, 8), start) && parse_hex8(line.substr(9, 8), end);
}

}  // namespace

ReceiverProtocol::ReceiverProtocol(std::uint32_t base, std::size_t memory_size, FaultPlan faults,
                                   FaultSettings settings)
    : base_(base), memory_(memory_size), faults_(std::move(faults)), settings_(settings) {}

void ReceiverProtocol::feed(std::span<const std::uint8_t> bytes, std::vector<Answer>& answers) {
  for (std::uint8_t byte : bytes) {
    if (silent_) return;
    // Must come before the CR and ESC tests: data may contain both values, and only the count ends
    // it.
    if (in_data_) {
      store(byte);
    } else if (byte == kCarriageReturn) {
      command_complete(answers);
    } else if (byte == kEscape) {
      line_.clear();  // the ESC run behind a write ends whatever came before
    } else if (line_.size() < kMaxLine) {
      line_.push_back(static_cast<char>(byte));
    }
  }
}

void ReceiverProtocol::command_complete(std::vector<Answer>& answers) {
  commands_.push_back(line_);
  std::uint32_t start = 0, end = 0;
  char kind = 0;
  const bool known = parse_command(line_, start, end, kind);
  line_.clear();
  // A reversed range would make end - start wrap to a huge size.
  if (!known || end < start) return;

  if (kind == 'u') {
    write_start_ = write_next_ = start;
    write_end_ = end;
    damage_this_write_ = strikes(FaultKind::damage_write, start, end);
    silent_after_this_write_ = strikes(FaultKind::fall_silent, start, end);
    in_data_ = start != end;
    // An empty write never reaches data_complete, so silence has to begin here.
    if (!in_data_ && silent_after_this_write_) silent_ = true;
  } else if (kind == 'r') {
    // Asked before the answer is built, so a muted read does not put the other read faults to the
    // plan.
    if (strikes(FaultKind::mute_read, start, end)) return;
    Answer answer = read_answer(start, end);
    if (!answer.bytes.empty() || answer.delay_ms > 0) answers.push_back(std::move(answer));
  }
}

void ReceiverProtocol::store(std::uint8_t byte) {
  // Advances for addresses outside memory too; otherwise the count would slip and later commands
  // would be stored as data.
  const std::uint32_t address = write_next_++;
  if (address >= base_ && address - base_ < memory_.size()) {
    memory_[address - base_] = byte;
    written_extent_ = std::max<std::size_t>(written_extent_, address - base_ + 1);
  }
  if (write_next_ == write_end_) data_complete();
}

void ReceiverProtocol::data_complete() {
  in_data_ = false;
  silent_ = silent_after_this_write_;
  if (!damage_this_write_) return;
  // Halving the length avoids the 32-bit overflow of start + end: 9c000000 to 9c000008 gives
  // 9c000004.
  const std::uint32_t middle = write_start_ + (write_end_ - write_start_) / 2;
  if (middle >= base_ && middle - base_ < memory_.size()) memory_[middle - base_] ^= 0xFF;
}

Answer ReceiverProtocol::read_answer(std::uint32_t start, std::uint32_t end) {
  Answer answer;
  answer.bytes.reserve(end - start);
  for (std::uint32_t address = start; address != end; ++address) {
    const bool inside = address >= base_ && address - base_ < memory_.size();
    answer.bytes.push_back(inside ? memory_[address - base_] : 0);
  }
  auto& bytes = answer.bytes;
  // Damage comes first, so the middle is that of the full range, whatever is cut or appended
  // afterwards.
  if (strikes(FaultKind::damage_read, start, end) && !bytes.empty()) bytes[bytes.size() / 2] ^= 0xFF;
  if (strikes(FaultKind::short_read, start, end) && !bytes.empty()) bytes.pop_back();
  if (strikes(FaultKind::extra_read, start, end)) {
    bytes.insert(bytes.end(), static_cast<std::size_t>(settings_.extra_bytes), 0xEE);
  }
  if (strikes(FaultKind::delay_read, start, end)) answer.delay_ms = settings_.delay_ms;
  return answer;
}

}  // namespace korvan::receiver
