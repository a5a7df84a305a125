#pragma once
// What a conversion tells its user besides the summary, on standard error
// (and one refusal on standard output): rows that store nothing, guides
// read as UTF-8, a full image, what the image lacks and why, and why a
// conversion found no event.

#include <cstdint>
#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "common/console.h"
#include "guide/calendar.h"
#include "guide/listing_intake.h"
#include "guide/text_shape.h"
#include "guide/text_guide_intake.h"
#include "guide/unknown_channels.h"
#include "guide/xmltv_reader.h"
#include "image/image_writer.h"

namespace korvan {

// The channel rows whose original network id is the index's end marker.
void report_end_marker_rows(const ChannelTable& table, Console& console);
// A refused listing, with the place and the reason (standard output).
void report_refused_listing(const std::string& name, const XmltvError& error, Console& console);
// A full image stopped the commit of listings.
void report_full_listings(const ListingCommitEnd& end, Console& console);

// After the summary: the channels the table does not know, where a full
// image stopped the reading of a text guide (`stopped_guide`), and what
// the listings left out.
void report_left_out(const UnknownChannels& unknown, const std::string& stopped_guide, long stop_line,
                     const ListingLeftOut& listings, Console& console);

// The closing line: what the image holds (services, days, how full it is
// against the capacity rule's limits), counted from the built image's
// events in index order by the image checker's tally, and whether the
// capacity stopped the conversion.
void report_image_coverage(const EpgStores& stores, const ComposedImage& image, bool capacity_reached,
                           Console& console);

// A guide text that does not look like text (guide/text_shape.h).
struct OddGuideText {
  std::string name;
  TextShape shape = TextShape::text;
};

// Why no event was found, as far as the guide text tells; when no line
// named a channel, what the odd guide texts look like.
void report_no_event(const TextGuideClues& clues, const std::vector<OddGuideText>& odd_texts, const Today& today,
                     Console& console);

}  // namespace korvan
