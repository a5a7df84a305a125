#pragma once
// korvan-receiver running beside a test: started with the given options,
// its device path read from its first output line, ended by closing its
// standard input (it then saves its memory and exits).

#include <string>
#include <vector>

namespace korvan::testing {

class ReceiverProcess {
 public:
  explicit ReceiverProcess(const std::vector<std::string>& options);
  ~ReceiverProcess();
  ReceiverProcess(const ReceiverProcess&) = delete;
  ReceiverProcess& operator=(const ReceiverProcess&) = delete;

  // The pseudo-terminal to open as the serial port; empty when the
  // receiver did not start.
  const std::string& device() const { return device_; }

  // Ends the receiver and returns its exit status (-1 when it did not exit
  // normally). Later calls return the same status.
  int stop();

 private:
  int pid_ = -1;
  int input_ = -1;  // write end of the receiver's standard input
  int status_ = -1;
  std::string device_;
};

}  // namespace korvan::testing
