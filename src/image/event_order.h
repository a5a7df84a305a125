#pragma once
// Puts events into index order (network, transport stream, service, day,
// start time, title offset) and measures the index: its total size and the
// body size of every network, service and day group.

#include <cstdint>

#include "image/epg_stores.h"

namespace korvan {

// Negative when a goes before b, 0 when all seven keys are equal.
int compare_events(const EventEntry& a, const EventEntry& b);

// Sorts the first `count` events into index order. Events equal in every
// key keep the order in which they were stored, so the image never depends
// on the sort's choice. The group sizes are cleared. `keys` has room for
// 2 * `count` keys.
void sort_events(EventEntry* events, std::int32_t count, SortKey* keys);
// The same with keys of its own.
void sort_events(EventEntry* events, std::int32_t count);

// Size of the index block of the events in their present order, header and
// end marker included. Sets the group sizes on the first entry of each run
// and clears them everywhere else.
std::int32_t compute_index_size(EventEntry* events, std::int32_t count);

}  // namespace korvan
