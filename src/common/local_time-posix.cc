#include <ctime>

#include "common/local_time.h"

namespace korvan {
namespace {

class PosixZone final : public LocalZone {
 public:
  bool to_local(std::int64_t utc_seconds, LocalDateTime* local) const override {
    std::time_t t = static_cast<std::time_t>(utc_seconds);
    if (static_cast<std::int64_t>(t) != utc_seconds) return false;
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return false;
    *local = LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
    return true;
  }
};

}  // namespace

const LocalZone& system_zone() {
  static const PosixZone zone;
  return zone;
}

}  // namespace korvan
