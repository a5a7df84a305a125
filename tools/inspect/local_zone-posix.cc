/*
 * Takes the offset from localtime_r, dividing its seconds by 60, and reports 0 when that fails.
 */
#include <ctime>

#include "inspect/local_zone.h"

namespace korvan::inspect {

int SystemZone::offset_at(Instant instant) const {
  const std::time_t time = static_cast<std::time_t>(instant);
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return 0;
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace korvan::inspect
