#pragma once
// A zone that is UTC all year round, for tests whose listings give their
// times in UTC and are about something other than clock changes.

#include "common/local_time.h"
#include "guide/xmltv_time.h"

namespace korvan::testing {

class UtcZone final : public LocalZone {
 public:
  bool to_local(std::int64_t utc, LocalDateTime* local) const override {
    const CivilDate date = civil_from_days(utc / 86400);
    *local = LocalDateTime{static_cast<int>(date.year), date.month, date.day, static_cast<int>(utc % 86400 / 3600),
                           static_cast<int>(utc % 3600 / 60)};
    return true;
  }
};

}  // namespace korvan::testing
