#include "link/upload_dots.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace korvan {
namespace {

using Phase = UploadPhase;

// The calls an upload makes, from the start of its write pass: `blocks`
// blocks of which the last has `last` bytes, through both passes and the
// magic's step.
void whole_upload(UploadObserver& observer, std::size_t blocks, std::size_t last) {
  const std::size_t total = (blocks - 1) * 8192 + last;
  for (const Phase phase : {Phase::write, Phase::verify}) {
    observer.progress(phase, 0, total);
    for (std::size_t block = 0; block < blocks; ++block) {
      observer.block_begins(phase);
      observer.progress(phase, block * 8192 + (block + 1 == blocks ? last : 8192), total);
    }
  }
  observer.progress(Phase::magic, 0, 4);
  observer.progress(Phase::magic, 4, 4);
  observer.finished({total, UploadVerdict::verified, 0});
}

TEST(UploadDots, HeaderForEachPassAndADotForEachBlock) {
  struct {
    const char* name;
    std::function<void(UploadObserver&)> calls;
    std::string out;
  } cases[] = {
      {"three blocks", [](UploadObserver& o) { whole_upload(o, 3, 10); }, "\nUpload  ...\nPruefen ..."},
      // Each pass calls with 0 twice: at its start and after its empty block.
      {"empty image", [](UploadObserver& o) { whole_upload(o, 1, 0); }, "\nUpload  .\nPruefen ."},
      {"stopped before the first block",
       [](UploadObserver& o) {
         o.progress(Phase::write, 0, 8192);
         o.finished({8192, UploadVerdict::interrupted, 0});
       },
       "\nUpload  "},
      // A second upload by the same observer shows its header again, also
      // after one that ended in its write pass.
      {"after a failed upload",
       [](UploadObserver& o) {
         o.progress(Phase::write, 0, 8192);
         o.block_begins(Phase::write);
         o.finished({8192, UploadVerdict::connection_failed, 0});
         whole_upload(o, 1, 8192);
       },
       "\nUpload  .\nUpload  .\nPruefen ."},
  };
  for (const auto& c : cases) {
    // Quiet mode keeps them: they are standard output, no note.
    for (const bool quiet : {false, true}) {
      CaptureConsole console;
      console.set_quiet(quiet);
      UploadDots dots(console);
      c.calls(dots);
      EXPECT_EQ(console.out_text, c.out) << c.name;
      EXPECT_EQ(console.err_text, "") << c.name;
    }
  }
}

}  // namespace
}  // namespace korvan
