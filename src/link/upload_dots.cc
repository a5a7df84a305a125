#include "link/upload_dots.h"

namespace korvan {

void UploadDots::progress(UploadPhase phase, std::size_t /*done*/, std::size_t /*total*/) {
  // Only a phase's first call begins it; the calls after its blocks show
  // nothing.
  if (phase_ == phase) return;
  phase_ = phase;
  if (phase == UploadPhase::write) console_.out("\nUpload  ");
  if (phase == UploadPhase::verify) console_.out("\nPruefen ");
}

void UploadDots::block_begins(UploadPhase /*phase*/) { console_.out("."); }

void UploadDots::finished(const UploadOutcome& /*outcome*/) {
  // The next upload begins with a header again.
  phase_.reset();
}

}  // namespace korvan
