#include <windows.h>

#include "common/local_time.h"

namespace korvan {
namespace {

// Seconds from 1601-01-01 (the start of FILETIME) to 1970-01-01.
constexpr std::int64_t kFiletimeEpochSeconds = 11644473600LL;

// The C runtime reads only a TZ of the simple form with US clock-change
// rules; the system's own zone, with the rules of each year, comes from
// the dynamic time-zone information.
class Win32Zone final : public LocalZone {
 public:
  bool to_local(std::int64_t utc_seconds, LocalDateTime* local) const override {
    if (utc_seconds < -kFiletimeEpochSeconds) return false;
    const std::uint64_t ticks = static_cast<std::uint64_t>(utc_seconds + kFiletimeEpochSeconds) * 10000000ULL;
    FILETIME file_time;
    file_time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFULL);
    file_time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME utc;
    if (!FileTimeToSystemTime(&file_time, &utc)) return false;
    DYNAMIC_TIME_ZONE_INFORMATION zone;
    if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return false;
    SYSTEMTIME here;
    if (!SystemTimeToTzSpecificLocalTimeEx(&zone, &utc, &here)) return false;
    *local = LocalDateTime{here.wYear, here.wMonth, here.wDay, here.wHour, here.wMinute};
    return true;
  }
};

}  // namespace

const LocalZone& system_zone() {
  static const Win32Zone zone;
  return zone;
}

}  // namespace korvan
