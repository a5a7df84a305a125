#pragma once
// The receiver's end of the line: the master side of a pseudo-terminal in
// raw mode. Its slave device is what the host opens as its serial port.

#include <string>

namespace korvan::receiver {

class PseudoTerminal {
 public:
  // Opens the pair; on failure ok() is false and error() says why.
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return master_ >= 0; }
  const std::string& error() const { return error_; }
  // Non-blocking descriptor of the receiver's side.
  int master() const { return master_; }
  const std::string& device_path() const { return device_path_; }

  // A host that marked the line exclusive (TIOCEXCL) and died without
  // unmarking it would keep every later host out: on a pseudo-terminal the
  // mark outlives the host. A mark without the advisory lock that a live
  // host holds is such a leftover and is cleared.
  void release_stale_exclusive();

 private:
  int master_ = -1;
  // Held open so that the line stays up between two host programs: without
  // it the master side reports a hang-up whenever the host closes the port.
  int slave_ = -1;
  std::string device_path_;
  std::string error_;
};

}  // namespace korvan::receiver
