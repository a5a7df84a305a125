// Whole-process tests of DVB transport streams: the worked example as one
// EIT event through korvan and back out of korvan-inspect as XMLTV, and a
// stream without readable event information, which keeps the old image.
#include <gtest/gtest.h>

#include <string>

#include "dvb_stream.h"
#include "fixtures.h"
#include "run_process.h"

namespace korvan::testing {
namespace {

// The day is pinned to two days before the broadcast and the zone to one that is at +0200 then, so
// the expected texts do not hang on the machine's clock or zone.
ProcessOptions in_berlin(const TempDir& dir) {
  ProcessOptions options;
  options.working_dir = dir.path();
  options.env = {{"KORVAN_TODAY", "2003-10-13"}, {"TZ", "Europe/Berlin"}};
  return options;
}

std::string nachtzug_stream() {
  EitEvent e;
  e.event_id = 7;
  // MJD 52927 is 15 October 2003. DVB start times are in UTC, so 18:15 here is 20:15 in Berlin,
  // still on summer time.
  e.mjd = 52927;
  e.hour = 18;
  e.minute = 15;
  e.duration_hours = 1;
  e.duration_minutes = 45;
  e.descriptors = short_event("deu", bytes_of("Nachtzug"), bytes_of("Teil 1")) +
                  extended_event(0, 0, "deu", bytes_of("Ein Krimi")) + content(0x17) + component(0x1, 0x03) +
                  component(0x2, 0x03);
  EitSection section;
  section.events = {e};
  PidWriter eit(kEitPid);
  // Video packets lie on both sides of the EIT, so its section neither begins nor ends the stream.
  return as_string(video_packets(5) + eit.packets({eit_section(section)}) + video_packets(20));
}

TEST(StreamProcess, TheWorkedExampleFromAStreamIsTheImageAndItsListing) {
  TempDir dir;
  dir.write("aufnahme.ts", nachtzug_stream());
  ProcessResult r = run_process({korvan_path(), "aufnahme.ts", "COM0"}, in_berlin(dir));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, kNachtzugCoverageLine);
  EXPECT_EQ(dir.read("filminfo.bin"), kNachtzugImage);

  // Written only after the conversion: the first run finds no station list in this directory, the
  // inspection gets it by option.
  dir.write("sender.txt", "ZDF: ,28006,1079,1,zdf.de\n");
  r = run_process({inspect_path(), "--sender", dir.file("sender.txt"), "--xmltv", "-", dir.file("filminfo.bin")},
                  in_berlin(dir));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, kNachtzugXmltv);
}

TEST(StreamProcess, AStreamWithoutReadableEitKeepsTheOldImage) {
  TempDir dir;
  // Three bytes stand for an earlier image; a rewrite or a truncation would show in the last
  // check.
  dir.write("filminfo.bin", "alt");
  dir.write("leer.ts", as_string(video_packets(40)));
  const ProcessResult r = run_process({korvan_path(), "leer.ts", "COM0"}, in_berlin(dir));
  EXPECT_EQ(r.exit_status, 1);
  // Both CRC counts are 0 because the stream carries no EIT section at all, not a damaged one.
  EXPECT_EQ(r.err,
            "Transportstrom ohne lesbare Programminformation (EIT), ein vorhandenes Abbild bleibt: 'leer.ts': "
            "40 Pakete, 0 EIT-Abschnitte mit richtiger CRC, 0 Abschnitte mit falscher CRC, 0 mal Synchronisation "
            "verloren.\n");
  EXPECT_EQ(dir.read("filminfo.bin"), "alt");
}

}  // namespace
}  // namespace korvan::testing
