#pragma once
// A zone that is UTC all year round, for tests whose listings give their
// times in UTC and are about something other than clock changes.

#include "common/local_time.h"

namespace korvan::testing {

class UtcZone final : public LocalZone {
 public:
  int offset_at(std::int64_t) const override { return 0; }
};

}  // namespace korvan::testing
