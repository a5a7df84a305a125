#include <windows.h>

#include "inspect/local_zone.h"

namespace korvan::inspect {
namespace {

// FILETIME counts 100-nanosecond ticks from 1601-01-01 00:00.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;

}  // namespace

// The C runtime reads TZ only in a simple form with US change rules, so the
// offset comes from the zone Windows is set to.
int SystemZone::offset_at(Instant instant) const {
  const auto ticks = static_cast<std::uint64_t>((instant + kSecondsFrom1601To1970) * kTicksPerSecond);
  FILETIME utc_file{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc{}, local{};
  FILETIME local_file{};
  if (!FileTimeToSystemTime(&utc_file, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
      !SystemTimeToFileTime(&local, &local_file)) {
    return 0;
  }
  const std::uint64_t local_ticks = (std::uint64_t{local_file.dwHighDateTime} << 32) | local_file.dwLowDateTime;
  return static_cast<int>((static_cast<std::int64_t>(local_ticks) - static_cast<std::int64_t>(ticks)) /
                          (kTicksPerSecond * 60));
}

}  // namespace korvan::inspect
