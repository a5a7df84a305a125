#pragma once
// What korvan writes to standard output for the runs that the
// whole-process tests and the Windows checks (.ci/windows, under Wine) both
// make: files of tests/fixtures/console/, byte for byte with "\n" line ends,
// so that each expectation is written once. The Windows checks compare
// after the C runtime's "\r\n".

#include <string>

#include "fixtures.h"

namespace korvan::testing {

inline std::string console_text(const std::string& name) {
  return read_source_file("tests/fixtures/console/" + name);
}

// "korvan" alone: the usage text, and on standard error where to read more.
inline const std::string kUsageOut = console_text("usage.out");
inline const std::string kUsageErr = console_text("usage.err");
// "korvan mguide.txt COM0", the worked example's guide, today 13 October 2003.
inline const std::string kNachtzugConversionOut = console_text("nachtzug_conversion.out");
// "..\prog\korvan.exe fehlt.txt COM-3": the guide is looked for in the
// program's folder, which has none.
inline const std::string kMissingGuideOut = console_text("missing_guide.out");
// "korvan nachtzug.bin com12": the worked example's image uploaded.
inline const std::string kNachtzugUploadOut = console_text("nachtzug_upload.out");
// "korvan drei.bin COM12": an image of three blocks uploaded, one of them
// rewritten.
inline const std::string kThreeBlocksUploadOut = console_text("three_blocks_upload.out");
// "korvan -q nachtzug.bin COM13": a port that does not open.
inline const std::string kMissingPortOut = console_text("missing_port.out");

}  // namespace korvan::testing
