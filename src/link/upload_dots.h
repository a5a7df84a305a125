#pragma once
// The upload as standard output has always shown it: a header as each pass
// begins ("\nUpload  ", "\nPruefen ") and a dot as each of its blocks goes
// out or is checked. The magic's step shows nothing.

#include <optional>

#include "common/console.h"
#include "link/upload.h"

namespace korvan {

class UploadDots final : public UploadObserver {
 public:
  explicit UploadDots(Console& console) : console_(console) {}
  void progress(UploadPhase phase, std::size_t done, std::size_t total) override;
  void block_begins(UploadPhase phase) override;
  void finished(const UploadOutcome& outcome) override;

 private:
  Console& console_;
  // The phase of the last call: the first call of a phase begins it.
  std::optional<UploadPhase> phase_;
};

}  // namespace korvan
