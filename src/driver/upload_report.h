#pragma once
// What the user sees of an upload on standard error: before it the image
// size and the expected duration, while it runs one progress line refreshed
// in place (only on a terminal, a few times a second), and at the end the
// verdict, with advice when it failed. Also whether the upload's dots on
// standard output (link/upload_dots.h) come beside that line.

#include <functional>
#include <string>

#include "common/clock.h"
#include "common/console.h"
#include "link/upload.h"

namespace korvan {

class UploadReport final : public UploadObserver {
 public:
  UploadReport(Console& console, SecondsClock now = steady_seconds);
  void progress(UploadPhase phase, std::size_t done, std::size_t total) override;
  void finished(const UploadOutcome& outcome) override;

 private:
  Console& console_;
  SecondsClock now_;
  double start_ = 0;
  double phase_start_ = 0;
  double last_refresh_ = -1;
  double expected_seconds_ = 0;
  UploadPhase phase_ = UploadPhase::write;
  bool started_ = false;
};

// Whether the upload's dots are shown: not where the progress line is
// drawn on a terminal that standard output shares, as the line and the
// dots would overwrite each other; there the line shows what they would.
bool shows_upload_dots(const Console& console);

// Minutes and seconds, "m:ss".
std::string minutes_and_seconds(double seconds);

}  // namespace korvan
