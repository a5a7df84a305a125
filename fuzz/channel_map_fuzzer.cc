// Channel maps on arbitrary bytes, and the "sender.txt" rows written from
// them. The input is split at 0x1E into a map (plain or packed), and a
// display name and an id for a row: a map that is read keeps only services
// at its place with numbers from 1 to FFFF; a row that is written reads back
// with its id and numbers as they were, its name found by name and its line
// short enough to be read at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "channels/channel_table.h"
#include "channels_tool/sender_rows.h"
#include "common/byte_source.h"
#include "fuzz_check.h"
#include "guide/channel_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvan;
  const std::vector<std::string_view> parts = fuzz::split_input({data, size}, 3);
  const std::string_view map_bytes = parts[0];
  const std::string_view name = parts.size() > 1 ? parts[1] : std::string_view("Sender");
  const std::string_view id = parts.size() > 2 ? parts[2] : std::string_view("sender.de");

  ChannelMap map(kAstra19E);
  XmlRefusal refusal;
  SourceFault fault;
  const bool read = map.read_stored(std::make_unique<MemorySource>(map_bytes), &refusal, &fault);
  fuzz::require(read || fault || !refusal.reason.empty(), "a refused map without a reason");
  fuzz::require(map.size() <= static_cast<std::size_t>(map.service_lines()), "more ids than service lines");
  const ServiceReference* service = map.find(id);
  if (service != nullptr) {
    fuzz::require(service->place == kAstra19E, "a service of another place");
    fuzz::require(service->service_id != 0 && service->transport_stream_id != 0 && service->original_network_id != 0,
                  "a service number 0");
  }

  channels::SenderRows rows;
  const std::uint16_t sid = service != nullptr ? service->service_id : 1;
  if (!rows.add_mapped(channels::row_name_base({std::string(name)}, id), {sid, 2, 3}, id)) return 0;
  const std::string text = rows.text();
  fuzz::require(text.size() <= channels::kMaxSenderLine, "a line too long to be read at once");
  ChannelTable table;
  table.load_sender_text(text);
  fuzz::require(table.size() == kFirstChannelRow + 1, "the row did not read back as one row");
  const ChannelEntry& row = table.row(kFirstChannelRow);
  fuzz::require(row.service_id == sid && row.transport_stream_id == 2 && row.original_network_id == 3,
                "the numbers did not read back");
  fuzz::require(row.xmltv_ids.size() == 1 && row.xmltv_ids[0] == id, "the id did not read back");
  fuzz::require(table.channel_row_by_xmltv_id(id) == kFirstChannelRow, "the row is not found by its id");
  fuzz::require(table.channel_row_by_name(row.name) == kFirstChannelRow, "the row is not found by its name");
  return 0;
}
