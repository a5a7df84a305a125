#pragma once
// What a conversion tells its user besides the summary, on standard error
// (and one refusal on standard output): rows that store nothing, guides
// read as UTF-8, a full image, what the image lacks and why, and why a
// conversion found no event.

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

// A guide text that does not look like text (guide/text_shape.h).
struct OddGuideText {
  std::string name;
  TextShape shape = TextShape::text;
};

// What all guides of a conversion told about why it may have found no
// event, in the order of the evidence.
struct NoEventEvidence {
  // Programmes of channels the table does not know.
  long unknown_channel_programmes = 0;
  // Lines of guide text and listing programmes that named a channel of
  // the table.
  long channel_programmes = 0;
  // Of those, programmes with air times before today.
  long past_programmes = 0;
};

// The evidence of the guide text and the listings together.
NoEventEvidence no_event_evidence(const TextGuideClues& text, const ListingClues& listings,
                                  const UnknownChannels& unknown);

// Why no event was found, as far as the guides tell, and how many
// programmes each reason took; when no line named a channel, what the odd
// guide texts look like.
void report_no_event(const NoEventEvidence& evidence, const Utf8Clue& utf8, const std::vector<OddGuideText>& odd_texts,
                     const Today& today, Console& console);

}  // namespace korvan
