#pragma once
// korvan-inspect --coverage: per service the days held, events per day,
// the longest gap and the overlaps, then the totals and how full the image
// is against the capacity rule's limits. UTF-8.

#include <string>

#include "channels/channel_table.h"
#include "check/coverage.h"
#include "check/image_contents.h"
#include "common/console.h"

namespace korvan::inspect {

// "3:15".
std::string hours_and_minutes(int minutes);
// "08:45".
std::string clock_time(int minute_of_day);

// One service's figures behind its name: "2003-12-27 bis 2003-12-28:
// 2 Tage, 5 Sendetermine (1 bis 4 je Tag), längste Lücke 3:15 am
// 2003-12-27 ab 08:45, 1 Überschneidung".
std::string service_coverage_text(const check::ServiceCoverage& service);

void print_coverage(const check::ImageContents& contents, const check::ImageCoverage& coverage,
                    const ChannelTable& channels, Console& console);

}  // namespace korvan::inspect
