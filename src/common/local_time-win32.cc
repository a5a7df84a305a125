#include <windows.h>

#include "common/local_time.h"

namespace korvan {
namespace {

// Seconds from 1601-01-01 (the start of FILETIME) to 1970-01-01.
constexpr std::int64_t kFiletimeEpochSeconds = 11644473600LL;

// The C runtime reads only a TZ of the simple form with US clock-change
// rules; the system's own zone comes from the system.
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
    // The active zone of the system (null): every Windows since XP and Wine
    // have this call; its Ex form is missing from older systems and Wine.
    SYSTEMTIME here;
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &here)) return false;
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
