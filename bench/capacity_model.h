#pragma once
// Follows a conversion's bookkeeping of the image's first part while a guide
// is generated: title records, repeats, events and the index groups they
// open, and the capacity rule that stops the reading. With it the generator
// can end a guide exactly at the programme the conversion refuses, and
// predict the figures of the conversion summary.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>

#include "title_key.h"

namespace korvan::bench {

// Size the title records and the index share.
inline constexpr int TITLE_INDEX_CAPACITY = 458752;

struct EventPlace {
  std::uint16_t original_network_id = 0;
  std::uint16_t transport_stream_id = 0;
  std::uint16_t service_id = 0;
  long day_number = 0;
};

enum class CommitOutcome {
  kNewTitle,   // events and a new title record stored
  kRepeat,     // events stored, title record shared
  kNoEvent,    // nothing stored (no air time)
  kRefused,    // the capacity rule stops the conversion here
};

class CapacityModel {
 public:
  // One complete programme with the places of its air times.
  CommitOutcome commit(const TitleKey& key, std::span<const EventPlace> events);

  long event_count() const { return event_count_; }
  long repeat_count() const { return repeat_count_; }
  long title_count() const { return static_cast<long>(titles_.size()); }
  long title_pool_length() const { return title_pool_length_; }
  // Exact index size of the events stored so far.
  long index_size() const;
  bool refused() const { return refused_; }

 private:
  std::unordered_set<std::string> titles_;
  std::unordered_set<std::uint32_t> networks_;
  std::unordered_set<std::uint64_t> services_;
  std::unordered_set<std::uint64_t> days_;
  long event_count_ = 0;
  long repeat_count_ = 0;
  long title_pool_length_ = 0;
  bool refused_ = false;
};

}  // namespace korvan::bench
