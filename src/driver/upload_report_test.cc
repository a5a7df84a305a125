/*
 * Drives the upload report with a clock the tests set by hand and compares the captured progress
 * lines and notes word for word. Most tests call progress() and finished() themselves, in the
 * order an upload would, and move the time between the calls. The last one runs a real
 * upload_image() over a port that does not answer, to see which observer writes to which stream.
 * Expected durations rest on the line speed, so the texts change with it.
 */
#include "driver/upload_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/scripted_port.h"
#include "link/upload_dots.h"

namespace korvan {
namespace {

// The report keeps a reference to `console`, and its clock reads `now` through `this`. Both are
// therefore declared before it, and a Watched must not be copied or moved.
struct Watched {
  CaptureConsole console;
  double now = 100.0;
  UploadReport report{console, [this] { return now; }};
};

TEST(UploadReport, MinutesAndSecondsRoundHalvesUp) {
  struct {
    double seconds;
    // 0.49999999999999994 is the largest double below one half; adding 0.5 to it gives 1.0, so a
    // rounding done that way would fail here. Negative times count as 0, and 3599.7 shows that
    // minutes run past 59.
    const char* text;
  } cases[] = {{0.0, "0:00"},   {-3.0, "0:00"},    {0.49999999999999994, "0:00"}, {0.5, "0:01"},
               {59.49, "0:59"}, {59.5, "1:00"},    {119.5, "2:00"},               {3599.7, "60:00"}};
  for (const auto& c : cases) EXPECT_EQ(minutes_and_seconds(c.seconds), c.text) << c.seconds;
}

TEST(UploadReport, ProgressLineOnATerminalAtMostFourTimesASecond) {
  Watched w;
  w.console.terminal = true;
  const std::size_t total = 5 * 8192;
  w.report.progress(UploadPhase::write, 0, total);
  // Against the line drawn at 0 s, the blocks at 0.1 and 0.2 s come too early and the one at 0.3 s
  // is drawn. The block at 0.4 s is again too early; the one at 0.5 s ends the phase and is drawn
  // all the same.
  for (std::size_t block = 1; block <= 5; ++block) {
    w.now += 0.1;  // one block every 0.1 s
    w.report.progress(UploadPhase::write, block * 8192, total);
  }
  // No time has passed since the last line, but the start of a phase is drawn anyway.
  w.report.progress(UploadPhase::verify, 0, total);
  w.now += 0.5;
  w.report.progress(UploadPhase::verify, total, total);
  // The magic draws no line, so none is expected for these two calls.
  w.report.progress(UploadPhase::magic, 0, 4);
  w.report.progress(UploadPhase::magic, 4, 4);
  // Brings the whole upload to 1.1 s, from which the verdict's 37,2 kB/s follow.
  w.now += 0.1;
  w.report.finished({total, UploadVerdict::verified, 0});

  // At 24576 bytes 0.3 s have gone for 24576 of 81920 bytes to move, which leaves 0.7 s, shown as
  // 0:01. At the end of writing half a second is left, yet 0:00 is right: five steps of 0.1 added
  // to 100.0 end a trace below 100.5, and that rounds down.
  EXPECT_EQ(w.console.progress_lines,
            (std::vector<std::string>{
                "Schreiben  0 von 40960 Bytes  0 %  0,0 kB/s  noch 0:09",
                "Schreiben  24576 von 40960 Bytes  60 %  81,9 kB/s  noch 0:01",  // 0.3 s after the last line
                "Schreiben  40960 von 40960 Bytes  100 %  81,9 kB/s  noch 0:00",  // a phase's end is always shown
                "Pr\xFC" "fen  0 von 40960 Bytes  0 %  0,0 kB/s  noch 0:00",
                "Pr\xFC" "fen  40960 von 40960 Bytes  100 %  81,9 kB/s  noch 0:00",
            }));
  EXPECT_EQ(w.console.err_text,
            "Abbild: 40960 Bytes, Dauer bei 115200 Baud etwa 0:09\n"
            "Upload gepr\xFC" "ft: 40960 Bytes in 0:01 (37,2 kB/s)\n");
  EXPECT_EQ(w.console.out_text, "");
}

// The time left is that of the whole upload: the bytes still to be
// written and read back at the pace of all bytes so far, so it runs down
// evenly where writing gives way to checking.
TEST(UploadReport, TimeLeftCountsTheReadBack) {
  Watched w;
  w.console.terminal = true;
  const std::size_t total = 4 * 8192;
  w.report.progress(UploadPhase::write, 0, total);
  for (std::size_t block = 1; block <= 4; ++block) {
    w.now += 1.0;
    w.report.progress(UploadPhase::write, block * 8192, total);
  }
  w.report.progress(UploadPhase::verify, 0, total);
  // With 8 block transfers in all, the first block read back makes 5 in 6 s, which leaves 3 at 1.2
  // s each: 3.6 s, shown as 0:04. The next ones give 8 / 6 * 2 = 2.7, then 10 / 7 = 1.4, then 0.
  for (std::size_t block = 1; block <= 4; ++block) {
    w.now += 2.0;  // reading back takes longer here
    w.report.progress(UploadPhase::verify, block * 8192, total);
  }
  std::vector<std::string> left;
  // The time left is the last word of the line, so the text behind the last blank is enough.
  for (const std::string& line : w.console.progress_lines) left.push_back(line.substr(line.rfind(' ') + 1));
  // The expectation until the first block is through.
  EXPECT_EQ(left, (std::vector<std::string>{"0:07", "0:07", "0:06", "0:05", "0:04", "0:04", "0:04", "0:03",
                                            "0:01", "0:00"}));
}

TEST(UploadReport, WithoutATerminalOnlyTheExpectationAndTheVerdict) {
  struct Case {
    UploadOutcome outcome;
    std::string verdict;
  };
  // An outcome holds the image size, the verdict, the address of the failed block and, for a
  // failed connection, the bytes requested, the bytes received and the first difference. Where
  // that last part is left out, the fault counts as silence.
  const Case cases[] = {
      {{8192, UploadVerdict::verified, 0}, "Upload gepr\xFC" "ft: 8192 Bytes in 1:05 (0,1 kB/s)\n"},
      {{8192, UploadVerdict::connection_failed, 0},
       "Upload fehlgeschlagen: der Receiver antwortet nicht. Ist er eingeschaltet, das Kabel gesteckt und der Port "
       "der richtige? korvan --list-ports zeigt die Ports.\n"},
      {{8192, UploadVerdict::block_failed, 0x9C002000},
       "Upload fehlgeschlagen: Block 9C002000 kam auch nach 5 Versuchen nicht fehlerfrei an; der Receiver h\xE4lt "
       "kein g\xFCltiges Abbild. Kabel und Stecker pr\xFC" "fen, dann erneut hochladen.\n"},
      {{8192, UploadVerdict::interrupted, 0},
       "Upload abgebrochen: der Receiver h\xE4lt kein g\xFCltiges Abbild; bitte erneut hochladen.\n"},
      // The magic is named as such, and what is known of it is said.
      {{8192, UploadVerdict::magic_failed, 0x9C000000},
       "Upload fehlgeschlagen: die Kennung (die ersten 4 Bytes bei 9C000000) kam auch nach 5 Versuchen nicht "
       "fehlerfrei an und ist wieder gel\xF6scht; der Receiver h\xE4lt kein g\xFCltiges Abbild. Kabel und Stecker "
       "pr\xFC" "fen, dann erneut hochladen.\n"},
      {{8192, UploadVerdict::magic_unconfirmed, 0x9C000000},
       "Upload nicht best\xE4tigt: die Kennung (die ersten 4 Bytes bei 9C000000) ist gesendet, aber der Receiver "
       "best\xE4tigte sie nicht, und sie lie\xDF sich nicht nachpr\xFC" "fbar l\xF6schen. Die Kopie im Receiver "
       "kann vollst\xE4ndig und g\xFCltig sein oder nicht; Receiver und Kabel pr\xFC" "fen, dann zur Sicherheit "
       "erneut hochladen.\n"},
      // Block 0 after its write: no answer, or what came instead.
      {{8192, UploadVerdict::connection_failed, 0, {8192, 8191, std::nullopt}},
       "Upload fehlgeschlagen: der Receiver antwortet, aber beim Verbindungstest kamen von Block 9C000000 nur "
       "8191 der 8192 Bytes zur\xFC" "ck. Kabel und Stecker pr\xFC" "fen, dann erneut hochladen.\n"},
      {{8192, UploadVerdict::connection_failed, 0, {8192, 8197, std::nullopt}},
       "Upload fehlgeschlagen: der Receiver antwortet, aber beim Verbindungstest kamen von Block 9C000000 mehr "
       "als die 8192 erfragten Bytes zur\xFC" "ck. Kabel und Stecker pr\xFC" "fen, dann erneut hochladen.\n"},
      {{8192, UploadVerdict::connection_failed, 0, {8192, 8192, 0x9C001000}},
       "Upload fehlgeschlagen: der Receiver antwortet, aber Block 9C000000 kam beim Verbindungstest anders "
       "zur\xFC" "ck, als er geschrieben wurde (erste Abweichung bei 9C001000). Kabel und Stecker pr\xFC" "fen, "
       "dann erneut hochladen.\n"},
  };
  for (const Case& c : cases) {
    Watched w;
    w.report.progress(UploadPhase::write, 0, 8192);
    // 65 s give the 1:05 of the verified case, and 8192 bytes over that time round to 0,1 kB/s.
    w.now += 65;
    w.report.progress(UploadPhase::write, 8192, 8192);
    w.report.finished(c.outcome);
    // `terminal` was left off, so even the start and the end of the phase draw nothing.
    EXPECT_TRUE(w.console.progress_lines.empty());
    EXPECT_EQ(w.console.err_text, "Abbild: 8192 Bytes, Dauer bei 115200 Baud etwa 0:03\n" + c.verdict);
  }
  // Where both streams are one terminal, standard output's line on an
  // interrupted upload says it already.
  Watched shared;
  shared.console.terminal = true;
  shared.report.progress(UploadPhase::write, 0, 8192);
  shared.report.finished({8192, UploadVerdict::interrupted, 0});
  // Only the announcement is left; finished() adds no verdict here.
  EXPECT_EQ(shared.console.err_text, "Abbild: 8192 Bytes, Dauer bei 115200 Baud etwa 0:03\n");

  Watched quiet;
  quiet.console.set_quiet(true);
  quiet.report.progress(UploadPhase::write, 0, 8192);
  quiet.report.finished({8192, UploadVerdict::verified, 0});
  // Quiet mode drops the announcement as well as the verdict.
  EXPECT_EQ(quiet.console.err_text, "");
}

// The dots come unless the progress line is drawn on the terminal they
// would share with it.
TEST(UploadReport, DotsGiveWayToAProgressLineOnTheirTerminal) {
  struct {
    bool terminal;  // both streams are one terminal
    bool quiet;     // no progress line
    bool dots;
  } cases[] = {{false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
  // Only a shared terminal with a visible progress line, the third case, holds the dots back.
  for (const auto& c : cases) {
    CaptureConsole console;
    console.terminal = c.terminal;
    console.set_quiet(c.quiet);
    EXPECT_EQ(shows_upload_dots(console), c.dots) << c.terminal << c.quiet;
  }
}

// The dots on standard output and the report on standard error watch the
// upload each on its own: either comes without the other.
TEST(UploadReport, DotsAndReportAreChosenApart) {
  const std::string failed = "Upload fehlgeschlagen: der Receiver antwortet nicht. Ist er eingeschaltet, das Kabel "
                             "gesteckt und der Port der richtige? korvan --list-ports zeigt die Ports.\n";
  // Goes through all four pairings, each with a console, port and observers of its own, so that no
  // output carries over.
  for (const bool with_dots : {true, false}) {
    for (const bool with_report : {true, false}) {
      CaptureConsole console;
      console.terminal = true;
      UploadDots dots(console);
      // The clock stands still, so the time left remains the expected 0:03 and the text does not
      // depend on how long the test runs.
      UploadReport report(console, [] { return 100.0; });
      UploadOptions options;
      // The options hold bare pointers, so the observers must live until upload_image() returns.
      if (with_dots) options.observers.push_back(&dots);
      if (with_report) options.observers.push_back(&report);
      options.stop_requested = [] { return false; };
      ScriptedPort port;  // nothing answers: block 0 never comes back
      // Exactly one block, so the connection test on block 0 already decides the upload.
      const std::vector<std::uint8_t> image(8192, 0x55);
      upload_image(image, 1, [&port](int, std::string*) { return port.lend(); }, console, options);

      // The error line on standard output comes from the upload itself, with or without observers;
      // only the dots depend on theirs.
      EXPECT_EQ(console.out_text, std::string(with_dots ? "\nUpload  ." : "") + "\nKommunikationsfehler!\n");
      EXPECT_EQ(console.err_text,
                with_report ? "Abbild: 8192 Bytes, Dauer bei 115200 Baud etwa 0:03\n" + failed : std::string());
      // The upload fails before any block is confirmed, so the line at 0 bytes stays the only one.
      EXPECT_EQ(console.progress_lines, with_report ? std::vector<std::string>{"Schreiben  0 von 8192 Bytes  0 %  "
                                                                               "0,0 kB/s  noch 0:03"}
                                                    : std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace korvan
