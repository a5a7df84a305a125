/*
 * Watches an upload and writes its course and outcome to the console. The first progress() call
 * starts the clock and announces size and expected duration; later calls redraw one line with
 * percentage, pace and time left, and finished() closes that line and prints the verdict. All
 * times come from the clock handed to the constructor, and the start of the upload and of the
 * current phase are kept between calls. The helpers above the class methods only build text, in
 * Latin-1 like the rest of the output.
 */
#include "driver/upload_report.h"

#include <cstdio>

#include "link/receiver_memory.h"
#include "link/serial_port.h"
#include "link/upload_time.h"

namespace korvan {
namespace {

// The progress line is drawn at most this often.
constexpr double kRefreshSeconds = 0.25;

// Thousands of bytes per second with one decimal, written with a comma.
std::string kilobytes_per_second(double bytes, double seconds) {
  // At the start of a phase no time has passed, and the rate is given as 0,0 instead of dividing
  // by zero. 24576 bytes in 0.3 s make 81,9.
  const double rate = seconds > 0 ? bytes / seconds / 1000.0 : 0.0;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", rate);
  std::string result(text);
  for (char& c : result) {
    if (c == '.') c = ',';
  }
  return result;
}

// Every phase but writing gets the name of checking; progress() returns before it would ask for
// the magic's.
const char* phase_name(UploadPhase phase) { return phase == UploadPhase::write ? "Schreiben" : "Pr\xFC" "fen"; }

// Starts with a blank because it is appended to a finished sentence.
constexpr const char* kCheckTheLine = " Kabel und Stecker pr\xFC" "fen, dann erneut hochladen.\n";

std::string address_text(std::uint32_t address) {
  char text[16];
  // Always eight digits; the cast makes the argument fit %lX whatever type std::uint32_t stands
  // for.
  std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(address));
  return text;
}

// Block 0 did not come back as written: silence, or what came instead.
std::string connection_verdict(const ReadBackFault& fault) {
  // Must come before the comparison below, where 0 bytes would also count as too few.
  if (fault.received == 0) {
    return "Upload fehlgeschlagen: der Receiver antwortet nicht. Ist er eingeschaltet, das Kabel gesteckt und der "
           "Port der richtige? korvan --list-ports zeigt die Ports.\n";
  }
  const std::string block = "Block " + address_text(DEVICE_BASE);
  const std::string requested = std::to_string(fault.requested);
  std::string what;
  if (fault.received < fault.requested) {
    what = "beim Verbindungstest kamen von " + block + " nur " + std::to_string(fault.received) + " der " +
           requested + " Bytes zur\xFC" "ck.";
  } else if (fault.received > fault.requested) {
    what = "beim Verbindungstest kamen von " + block + " mehr als die " + requested + " erfragten Bytes zur\xFC" "ck.";
  } else {
    // Only an answer of the right length is judged by its content. Without a known difference the
    // block's start is named.
    what = block + " kam beim Verbindungstest anders zur\xFC" "ck, als er geschrieben wurde (erste Abweichung bei " +
           address_text(fault.first_difference.value_or(DEVICE_BASE)) + ").";
  }
  return "Upload fehlgeschlagen: der Receiver antwortet, aber " + what + kCheckTheLine;
}

}  // namespace

std::string minutes_and_seconds(double seconds) {
  // Rounded half away from zero, as lround does, without the maths library.
  const double positive = std::max(seconds, 0.0);
  long whole = static_cast<long>(positive);
  // Comparing the remainder is exact, while adding 0.5 before cutting would lift
  // 0.49999999999999994 to 1.
  if (positive - static_cast<double>(whole) >= 0.5) ++whole;
  char text[32];
  // Minutes are not carried into hours: 3599.7 seconds give 60:00.
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

UploadReport::UploadReport(Console& console, SecondsClock now) : console_(console), now_(std::move(now)) {}

void UploadReport::progress(UploadPhase phase, std::size_t done, std::size_t total) {
  const double now = now_();
  // Stands before the checks for phase and terminal, so the announcement also comes where no
  // progress line is drawn.
  if (!started_) {
    started_ = true;
    start_ = now;
    expected_seconds_ = expected_upload_seconds(total);
    console_.note("Abbild: " + std::to_string(total) + " Bytes, Dauer bei " + std::to_string(BAUD_RATE) +
                  " Baud etwa " + minutes_and_seconds(expected_seconds_) + "\n");
  }
  if (phase == UploadPhase::magic || !console_.shows_progress()) return;
  // `phase_` already starts as write, so the first call is recognised by done == 0, not by a
  // change of phase.
  if (phase != phase_ || done == 0) {
    phase_ = phase;
    phase_start_ = now;
  }
  const bool phase_done = done == total;
  // The first and last line of a phase are drawn however soon they come, so that it never ends on
  // a stale percentage.
  if (!phase_done && done != 0 && now - last_refresh_ < kRefreshSeconds) return;
  last_refresh_ = now;

  const double phase_seconds = now - phase_start_;
  // Time left: every byte goes over the line twice, written and read back;
  // the bytes still to go at the pace of those gone so far, so that the
  // estimate does not jump where writing gives way to checking. Before any
  // pace is known, the expectation.
  const double elapsed = now - start_;
  // While checking, the whole image has been written already and counts in full.
  const double moved = static_cast<double>(phase == UploadPhase::write ? done : total + done);
  double left = expected_seconds_ - elapsed;
  // With 1 of 4 blocks written after 1 s, 7 of the 8 block transfers remain, so 7 s are left.
  if (moved > 0 && elapsed > 0) left = elapsed / moved * (2.0 * static_cast<double>(total) - moved);
  // An empty image counts as done and is not divided by.
  const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
  console_.progress_line(std::string(phase_name(phase)) + "  " + std::to_string(done) + " von " +
                         std::to_string(total) + " Bytes  " + std::to_string(percent) + " %  " +
                         kilobytes_per_second(static_cast<double>(done), phase_seconds) + " kB/s  noch " +
                         minutes_and_seconds(left));
}

void UploadReport::finished(const UploadOutcome& outcome) {
  // First of all, so that the verdict does not land on the progress line.
  console_.end_progress_line();
  // Without a progress() call `start_` was never set; duration and rate are then 0.
  const double seconds = started_ ? now_() - start_ : 0.0;
  switch (outcome.verdict) {
    case UploadVerdict::verified:
      // The image counts once but the time covers writing and reading back, so this rate is lower
      // than those of the progress line: 40960 bytes in 1.1 s give 37,2.
      console_.note("Upload gepr\xFC" "ft: " + std::to_string(outcome.image_size) + " Bytes in " +
                    minutes_and_seconds(seconds) + " (" +
                    kilobytes_per_second(static_cast<double>(outcome.image_size), seconds) + " kB/s)\n");
      return;
    case UploadVerdict::port_unavailable:
      console_.note("Kein Upload: der Port oder das Abbild war nicht verf\xFCgbar (siehe oben).\n");
      return;
    case UploadVerdict::connection_failed:
      console_.note(connection_verdict(outcome.connection_fault));
      return;
    case UploadVerdict::block_failed:
      console_.note("Upload fehlgeschlagen: Block " + address_text(outcome.failed_address) + " kam auch nach " +
                    std::to_string(VERIFY_ATTEMPTS) + " Versuchen nicht fehlerfrei an; der Receiver h\xE4lt kein "
                    "g\xFCltiges Abbild." + kCheckTheLine);
      return;
    case UploadVerdict::magic_failed:
      console_.note("Upload fehlgeschlagen: die Kennung (die ersten " + std::to_string(kMagicSize) +
                    " Bytes bei " + address_text(DEVICE_BASE) + ") kam auch nach " +
                    std::to_string(VERIFY_ATTEMPTS) + " Versuchen nicht fehlerfrei an und ist wieder gel\xF6scht; "
                    "der Receiver h\xE4lt kein g\xFCltiges Abbild." + kCheckTheLine);
      return;
    case UploadVerdict::magic_unconfirmed:
      console_.note("Upload nicht best\xE4tigt: die Kennung (die ersten " + std::to_string(kMagicSize) +
                    " Bytes bei " + address_text(DEVICE_BASE) + ") ist gesendet, aber der Receiver best\xE4tigte "
                    "sie nicht, und sie lie\xDF sich nicht nachpr\xFC" "fbar l\xF6schen. Die Kopie im Receiver kann "
                    "vollst\xE4ndig und g\xFCltig sein oder nicht; Receiver und Kabel pr\xFC" "fen, dann zur Sicherheit erneut "
                    "hochladen.\n");
      return;
    case UploadVerdict::interrupted:
      // Standard output has just said the same on that terminal.
      if (console_.shares_terminal()) return;
      console_.note("Upload abgebrochen: der Receiver h\xE4lt kein g\xFCltiges Abbild; bitte erneut hochladen.\n");
      return;
  }
}

// Both conditions are needed: a quiet console draws no line, and without a shared terminal the
// dots cannot run into it.
bool shows_upload_dots(const Console& console) { return !(console.shows_progress() && console.shares_terminal()); }

}  // namespace korvan
