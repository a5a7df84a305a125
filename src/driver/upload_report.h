#pragma once
// What the user sees of an upload on standard error: before it the image
// size and the expected duration, while it runs one progress line refreshed
// in place (only on a terminal, a few times a second), and at the end the
// verdict, with advice when it failed.

#include <functional>
#include <string>
#include <string_view>

#include "common/console.h"
#include "link/upload.h"

namespace korvan {

// Seconds on a steady clock, for measuring the upload.
using SecondsClock = std::function<double()>;
double steady_seconds();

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

// The console an upload writes to when its progress line stands where the
// dots would: on a terminal shared by both streams, the dots and the pass
// headers of standard output give way; every other text passes.
class DotsGiveWay final : public Console {
 public:
  explicit DotsGiveWay(Console& inner);
  void out(std::string_view bytes) override;
  void err(std::string_view bytes) override { inner_.err(bytes); }
  void out_as_received(std::string_view bytes) override { inner_.out_as_received(bytes); }
  void err_as_received(std::string_view bytes) override { inner_.err_as_received(bytes); }
  bool shows_progress() const override { return inner_.shows_progress(); }
  void progress_line(std::string_view text) override { inner_.progress_line(text); }
  void end_progress_line() override { inner_.end_progress_line(); }
  bool shares_terminal() const override { return inner_.shares_terminal(); }

 private:
  Console& inner_;
};

// Minutes and seconds, "m:ss".
std::string minutes_and_seconds(double seconds);

}  // namespace korvan
