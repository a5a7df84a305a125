#pragma once
// Writes the events of a sound image as an XMLTV listing in UTF-8: one
// channel per service and one programme per event, in the image's order,
// with local start and stop times and their offset from UTC. Converting the
// listing again gives the same events.

#include <cstddef>
#include <string>

#include "channels/channel_table.h"
#include "check/image_contents.h"
#include "common/local_time.h"

namespace korvan::inspect {

struct XmltvListing {
  std::string text;
  std::size_t channels = 0;
  std::size_t programmes = 0;
  // Events whose title is empty or blank: a programme needs a title, so
  // they are left out (as is a service left with no programme).
  std::size_t untitled_events = 0;
};

// A service takes the first XMLTV id of its first row that has one (when a
// listing reader maps that id back to this service), else
// "<sid>.<tsid>.<onid>.dvb". Display names are its rows' names.
XmltvListing write_xmltv(const check::ImageContents& contents, const ChannelTable& channels, const LocalZone& zone);

// Whether `id` has the form XMLTV expects of a channel id: words of ASCII
// letters, digits and '-', joined by dots, at least two of them.
bool is_xmltv_channel_id(std::string_view id);

}  // namespace korvan::inspect
