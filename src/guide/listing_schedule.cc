#include "guide/listing_schedule.h"

#include <algorithm>
#include <cstring>

#include "image/epg_stores.h"

namespace korvan {
namespace {

bool before(const ListingProgramme& a, const ListingProgramme& b) {
  return a.instant != b.instant ? a.instant < b.instant : a.order < b.order;
}

}  // namespace

std::int64_t most_admitted_events() {
  // A programme is refused when title records + its own record + index
  // exceed the capacity less 33 bytes. With n events stored the index has
  // at least 12 + 6 + 4 + 4 + 2 + 6n bytes and the records at least 7.
  constexpr std::int64_t kLimit = TITLE_INDEX_CAPACITY - 33;
  constexpr std::int64_t kFixed = 12 + 6 + 4 + 4 + 2 + 7;
  return (kLimit - kFixed) / 6 + 1;
}

std::string ListingSchedule::service_start_title(const ListingProgramme& p) const {
  const ChannelEntry& row = table_.row(p.channel_row);
  std::string key(14, '\0');
  const std::uint16_t ids[3] = {row.original_network_id, row.transport_stream_id, row.service_id};
  std::memcpy(key.data(), ids, sizeof ids);
  std::memcpy(key.data() + 6, &p.instant, sizeof p.instant);
  key += p.title;
  return key;
}

std::string ListingSchedule::title_record_key(const ListingProgramme& p) {
  std::string key;
  key.reserve(5 + p.title.size() + p.subtitle.size());
  key.push_back(static_cast<char>(p.genre));
  key.push_back(static_cast<char>(p.duration_hours));
  key.push_back(static_cast<char>(p.duration_minutes));
  key += p.title;
  key.push_back('\0');
  // The commit drops a subtitle equal to the title.
  if (p.subtitle != p.title) key += p.subtitle;
  return key;
}

void ListingSchedule::add(ListingProgramme programme) {
  programme.order = next_order_++;
  if (programme.day >= first_refused_day_) return;
  if (!held_keys_.insert(service_start_title(programme)).second) return;

  const std::size_t index = held_.size();
  auto [owner, is_first] = description_of_.try_emplace(title_record_key(programme), index);
  bool owns = true;
  if (!is_first) {
    ListingProgramme& earlier = held_[owner->second];
    if (before(programme, earlier)) {
      earlier.description.clear();
      earlier.description.shrink_to_fit();
      owns_description_[owner->second] = false;
      owner->second = index;
    } else {
      programme.description.clear();
      programme.description.shrink_to_fit();
      owns = false;
    }
  }
  ++programmes_per_day_[programme.day];
  held_.push_back(std::move(programme));
  owns_description_.push_back(owns);
  if (static_cast<std::int64_t>(held_.size()) >= most_admitted_events()) drop_days_beyond_capacity();
}

void ListingSchedule::drop_days_beyond_capacity() {
  const std::int64_t most = most_admitted_events();
  std::int64_t earlier_days = 0;
  for (auto it = programmes_per_day_.begin(); it != programmes_per_day_.end(); ++it) {
    if (earlier_days >= most) {
      // Committing the days before this one already fills the image.
      first_refused_day_ = it->first;
      programmes_per_day_.erase(it, programmes_per_day_.end());
      std::size_t kept = 0;
      for (std::size_t i = 0; i < held_.size(); ++i) {
        if (held_[i].day >= first_refused_day_) continue;
        if (kept != i) {
          held_[kept] = std::move(held_[i]);
          owns_description_[kept] = owns_description_[i];
        }
        ++kept;
      }
      held_.resize(kept);
      owns_description_.resize(kept);
      reindex();
      return;
    }
    earlier_days += it->second;
  }
}

void ListingSchedule::reindex() {
  held_keys_.clear();
  description_of_.clear();
  for (std::size_t i = 0; i < held_.size(); ++i) {
    held_keys_.insert(service_start_title(held_[i]));
    if (owns_description_[i]) description_of_.emplace(title_record_key(held_[i]), i);
  }
}

std::vector<ListingProgramme>& ListingSchedule::commit_order() {
  held_keys_.clear();
  description_of_.clear();
  programmes_per_day_.clear();
  owns_description_.clear();
  std::sort(held_.begin(), held_.end(), before);
  return held_;
}

void ListingSchedule::clear() {
  held_.clear();
  held_.shrink_to_fit();
  owns_description_.clear();
  held_keys_.clear();
  description_of_.clear();
  programmes_per_day_.clear();
  first_refused_day_ = INT32_MAX;
}

}  // namespace korvan
