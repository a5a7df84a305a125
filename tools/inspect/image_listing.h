#pragma once
// The readable listing of a sound image, in UTF-8: per channel and day every
// event with its title record and description, then the totals and notes.

#include <cstdint>
#include <span>

#include "channels/channel_table.h"
#include "common/console.h"
#include "check/image_contents.h"

namespace korvan::inspect {

// `channels` names the services whose three identifiers match a channel row.
void print_listing(const check::ImageContents& contents, const ChannelTable& channels, Console& console);

// One line of up to 16 bytes around `offset`, the byte there in brackets,
// to show where a fault lies.
void print_byte_context(std::span<const std::uint8_t> bytes, std::uint64_t offset, Console& console);

}  // namespace korvan::inspect
