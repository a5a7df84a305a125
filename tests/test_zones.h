#pragma once
// A time zone for the unit tests that does not depend on the machine's.

#include "common/local_time.h"

namespace korvan::testing {

// Central European time around the changes of autumn 2003 and spring 2004:
// +0200 until 26 October 2003 01:00 UTC, +0100 until 28 March 2004 01:00 UTC,
// then +0200 again.
class BerlinZone2003 final : public LocalZone {
 public:
  static constexpr std::int64_t kAutumnChange = 1067130000;
  static constexpr std::int64_t kSpringChange = 1080435600;
  int offset_at(std::int64_t instant) const override {
    return instant < kAutumnChange || instant >= kSpringChange ? 120 : 60;
  }
};

}  // namespace korvan::testing
