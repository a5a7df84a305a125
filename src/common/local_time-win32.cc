#include <windows.h>

#include "common/local_time.h"

namespace korvan {
namespace {

// FILETIME counts 100-nanosecond ticks from 1601-01-01 00:00.
constexpr std::int64_t kFiletimeEpochSeconds = 11644473600LL;  // 1601-01-01 to 1970-01-01
constexpr std::uint64_t kTicksPerSecond = 10000000ULL;

// The C runtime reads only a TZ of the simple form with US clock-change
// rules; the system's own zone comes from the system.
class Win32Zone final : public LocalZone {
 public:
  int offset_at(std::int64_t utc_seconds) const override {
    std::uint64_t ticks = 0;
    SYSTEMTIME here;
    FILETIME local_file;
    if (!local_system_time(utc_seconds, &ticks, &here) || !SystemTimeToFileTime(&here, &local_file)) return 0;
    const std::uint64_t local_ticks = (std::uint64_t{local_file.dwHighDateTime} << 32) | local_file.dwLowDateTime;
    return static_cast<int>((static_cast<std::int64_t>(local_ticks) - static_cast<std::int64_t>(ticks)) /
                            static_cast<std::int64_t>(kTicksPerSecond * 60));
  }

  bool to_local(std::int64_t utc_seconds, LocalDateTime* local) const override {
    std::uint64_t ticks = 0;
    SYSTEMTIME here;
    if (!local_system_time(utc_seconds, &ticks, &here)) return false;
    *local = LocalDateTime{here.wYear, here.wMonth, here.wDay, here.wHour, here.wMinute};
    return true;
  }

 private:
  // The local clock time of an instant, and the instant as FILETIME ticks.
  static bool local_system_time(std::int64_t utc_seconds, std::uint64_t* ticks, SYSTEMTIME* here) {
    if (utc_seconds < -kFiletimeEpochSeconds) return false;
    *ticks = static_cast<std::uint64_t>(utc_seconds + kFiletimeEpochSeconds) * kTicksPerSecond;
    FILETIME file_time;
    file_time.dwLowDateTime = static_cast<DWORD>(*ticks & 0xFFFFFFFFULL);
    file_time.dwHighDateTime = static_cast<DWORD>(*ticks >> 32);
    SYSTEMTIME utc;
    if (!FileTimeToSystemTime(&file_time, &utc)) return false;
    // The active zone of the system (null): every Windows since XP and Wine
    // have this call; its Ex form is missing from older systems and Wine.
    return SystemTimeToTzSpecificLocalTime(nullptr, &utc, here) != FALSE;
  }
};

}  // namespace

const LocalZone& system_zone() {
  static const Win32Zone zone;
  return zone;
}

}  // namespace korvan
