#pragma once
// A time zone for the tests that does not depend on the machine's.

#include "inspect/local_zone.h"

namespace korvan::inspect::test_zones {

// Central European time around the changes of autumn 2003 and spring 2004:
// +0200 until 26 October 2003 01:00 UTC, +0100 until 28 March 2004 01:00 UTC,
// then +0200 again.
class BerlinZone2003 final : public LocalZone {
 public:
  static constexpr Instant kAutumnChange = 1067130000;
  static constexpr Instant kSpringChange = 1080435600;
  int offset_at(Instant instant) const override {
    return instant < kAutumnChange || instant >= kSpringChange ? 120 : 60;
  }
};

}  // namespace korvan::inspect::test_zones
