/*
 * Answers offset and local-time queries through the same localtime_r conversion, so the two agree
 * for an instant.
 */
#include <ctime>

#include "common/local_time.h"

namespace korvan {
namespace {

class PosixZone final : public LocalZone {
 public:
  int offset_at(std::int64_t utc_seconds) const override {
    std::tm tm{};
    if (!local_tm(utc_seconds, &tm)) return 0;
    // Seconds to whole minutes, truncated toward zero: 3208 s (+0:53:28) gives 53.
    return static_cast<int>(tm.tm_gmtoff / 60);
  }

  bool to_local(std::int64_t utc_seconds, LocalDateTime* local) const override {
    std::tm tm{};
    if (!local_tm(utc_seconds, &tm)) return false;
    *local = LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
    return true;
  }

 private:
  static bool local_tm(std::int64_t utc_seconds, std::tm* tm) {
    const std::time_t t = static_cast<std::time_t>(utc_seconds);
    // A 32-bit time_t would change a far instant in the cast; fail rather than convert another
    // time.
    if (static_cast<std::int64_t>(t) != utc_seconds) return false;
    return localtime_r(&t, tm) != nullptr;
  }
};

}  // namespace

const LocalZone& system_zone() {
  static const PosixZone zone;
  return zone;
}

}  // namespace korvan
