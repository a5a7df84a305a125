/*
 * Turns the results of a conversion into German console messages. The functions keep no state
 * between calls: they take counts, dates and names gathered elsewhere and only choose and word the
 * lines. The conversion warns about unusable channel rows as it begins, reports a refused or
 * overfull listing when that happens, and tells what was left out once the image build has been
 * tried. If there was no event, no_event_evidence first adds up the clues of both guide formats,
 * and report_no_event then picks its explanations from those sums. Umlauts are written as single
 * bytes such as \xE4, not as UTF-8.
 */
#include "guide/conversion_report.h"

#include <cstdio>

#include "common/shown_input.h"
#include "guide/programme_commit.h"
#include "guide/ranked_counts.h"
#include "common/dates.h"

namespace korvan {

void report_end_marker_rows(const ChannelTable& table, Console& console) {
  for (int row = kFirstChannelRow; row < table.size(); ++row) {
    if (ProgrammeCommit::stores_events_of(table.row(row))) continue;
    // The number shown counts from the first channel row, so row kFirstChannelRow appears as
    // "Zeile 1".
    console.note("\nsender.txt Zeile " + std::to_string(row - kFirstChannelRow + 1) + " (\"" + shown_input(table.row(row).name) +
                 "\"): Netzkennung 65535 ist die Endmarke des Index, fuer diesen Sender werden keine Sendungen "
                 "gespeichert.\n");
  }
}

void report_refused_listing(const std::string& name, const XmltvError& error, Console& console) {
  // The fixed words take 20 characters and two 64-bit numbers at most 40, so 80 bytes suffice; the
  // reason has no such bound and is appended as a string.
  char place[80];
  std::snprintf(place, sizeof place, "', Zeile %lu, Spalte %lu: ", error.line, error.column);
  console.out_with_name("\n Fehler: XMLTV-Datei '", name, std::string(place) + std::string(error.reason) + "\n");
}

void report_full_listings(const ListingCommitEnd& end, Console& console) {
  char text[160];
  // Without one complete day there is no "up to and including" date to give, so the other branch
  // names the day that was only partly stored.
  if (end.whole_days) {
    const CalendarDate held = civil_from_mjd(end.last_whole_day);
    std::snprintf(text, sizeof text,
                  "\nDas Abbild ist voll: es enth\xE4lt die Sendungen bis einschlie\xDFlich %02d.%02d.%04d.\n",
                  held.day, held.month, held.year);
  } else {
    const CalendarDate part = civil_from_mjd(end.part_day);
    std::snprintf(text, sizeof text, "\nDas Abbild ist voll: es enth\xE4lt vom %02d.%02d.%04d nur einen Teil.\n",
                  part.day, part.month, part.year);
  }
  console.note(text);
}

void report_left_out(const UnknownChannels& unknown, const std::string& stopped_guide, long stop_line,
                     const ListingLeftOut& listings, Console& console) {
  console.note(unknown.report());
  // A stop line of 0 means no guide text was cut short, and stopped_guide is then not used.
  if (stop_line > 0) {
    // Plain ASCII around the file name, which is shown as received.
    console.note_as_received("Das Abbild ist voll: das Lesen endete in '" + stopped_guide + "' bei Zeile " +
                             std::to_string(stop_line) + "; was danach kommt, fehlt im Abbild.\n");
  }
  // One nonzero count is enough for the line, so the other may appear as 0.
  if (listings.unreadable_times > 0 || listings.empty_titles > 0) {
    char text[200];
    std::snprintf(text, sizeof text, "XMLTV: %ld Sendungen mit unlesbarer Zeit und %ld ohne Titel ausgelassen.\n",
                  listings.unreadable_times, listings.empty_titles);
    console.note(text);
  }
  for (const std::string& name : listings.read_as_utc) {
    console.note_with_name("XMLTV: '", name, "' nennt keine Zeitzone; die Zeiten wurden als UTC gelesen.\n");
  }
  const DerivedDurations& derived = listings.derived_durations;
  if (derived.from_next_start > 0 || derived.left_at_zero > 0) {
    // The literals are split after \xE4 because the following "c" is a hex digit and would
    // otherwise be read as part of the escape.
    console.note("XMLTV: Sendungen ohne Endzeit und L\xE4nge: " + std::to_string(derived.from_next_start) +
                 " mit der Dauer bis zum Beginn der n\xE4" "chsten Sendung des Senders, " +
                 std::to_string(derived.left_at_zero) + " mit 0:00 (keine n\xE4" "chste Sendung binnen 12 Stunden).\n");
  }
  console.note(listings.categories_without_genre.report());
}

namespace {

// What an odd guide text looks like, after its name.
const char* shape_text(TextShape shape) {
  switch (shape) {
    case TextShape::binary:
      return "' enth\xE4lt Bin\xE4rdaten, keinen Text.\n";
    case TextShape::utf16_without_mark:
      return "' ist in UTF-16 ohne Byte-Order-Mark gespeichert; erwartet wird Windows-1252 (ANSI).\n";
    case TextShape::cr_line_ends:
      return "' hat als Zeilenende nur CR (ohne LF); erwartet wird CR LF oder LF.\n";
    case TextShape::text:
      break;
  }
  // Null means there is nothing odd to tell; the caller must test for it before printing.
  return nullptr;
}

}  // namespace

NoEventEvidence no_event_evidence(const TextGuideClues& text, const ListingClues& listings,
                                  const UnknownChannels& unknown) {
  // The values follow the field order of NoEventEvidence. Unknown channels are counted in one
  // place for both formats, while the other two are sums: 3 channel lines and 2 listing programmes
  // give 5.
  return NoEventEvidence{unknown.programme_count(), text.channel_lines + listings.channel_programmes,
                         text.past_programmes + listings.past_programmes};
}

void report_no_event(const NoEventEvidence& evidence, const Utf8Clue& utf8, const std::vector<OddGuideText>& odd_texts,
                     const Today& today, Console& console) {
  console.err("Keine Sendung ab heute gefunden, es wurde kein Abbild erstellt; ein vorhandenes bleibt "
              "unveraendert.\n");
  if (utf8.looks_like_utf8()) {
    console.note("Die Datei sieht nach UTF-8 aus; erwartet wird der Windows-Zeichensatz (ANSI, Windows-1252).\n");
  }
  // The past-date explanation is reached only if some line named a known channel.
  if (evidence.channel_programmes == 0) {
    console.note("Keine Zeile nennt einen Sender der Sendertabelle (eingebaut oder sender.txt).\n");
  } else if (evidence.past_programmes > 0) {
    char text[8];
    // The remainders keep both numbers to two digits, so "13.10." with its terminator needs 7 of
    // the 8 bytes.
    std::snprintf(text, sizeof text, "%02d.%02d.", today.day % 100, today.month % 100);
    console.note(std::string("Alle Sendezeiten liegen vor dem heutigen Tag (") + text + ").\n");
  }
  // What each reason took, in the same order.
  std::string taken;
  if (evidence.unknown_channel_programmes > 0) {
    taken += programmes_text(evidence.unknown_channel_programmes) + " ohne Sender der Sendertabelle";
  }
  if (evidence.past_programmes > 0) {
    if (!taken.empty()) taken += ", ";
    taken += programmes_text(evidence.past_programmes) + " vor dem heutigen Tag";
  }
  if (!taken.empty()) console.note("Ausgelassen: " + taken + ".\n");
  // The shape of a text is offered as an explanation only when no known channel was found in any
  // guide.
  if (evidence.channel_programmes == 0) {
    for (const OddGuideText& odd : odd_texts) {
      if (const char* looks = shape_text(odd.shape)) console.note_with_name("Die Datei '", odd.name, looks);
    }
  }
}

}  // namespace korvan
