/*
 * Turns image bytes into terminal text and names a service by its matching channel rows.
 * service_label builds on channel_names and service_ids, and channel_names passes each name
 * through shown.
 */
#include "inspect/service_names.h"

#include <set>

#include "common/code_page.h"

namespace korvan::inspect {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

}  // namespace

std::string shown(std::string_view bytes) {
  std::string out;
  std::size_t run_start = 0;
  // Runs one step past the last byte so that the final run is converted too. Each control byte
  // ends a run: "a", 0x01, "b" gives "a", U+FFFD, "b". Line ends count as control bytes here.
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    const bool at_end = i == bytes.size();
    const auto byte = at_end ? 0 : static_cast<unsigned char>(bytes[i]);
    const bool control = !at_end && ((byte < 0x20 && byte != '\t') || byte == 0x7F);
    if (!at_end && !control) continue;
    out += windows1252_to_utf8(bytes.substr(run_start, i - run_start));
    if (control) out += kReplacement;
    run_start = i + 1;
  }
  return out;
}

std::string channel_names(const ChannelTable& channels, const check::NetworkGroup& network,
                          const check::ServiceGroup& service) {
  std::string names;
  std::set<std::string> seen;
  for (int row = kFirstChannelRow; row < channels.size(); ++row) {
    const ChannelEntry& entry = channels.row(row);
    // All three identifiers must agree, since a service id alone may recur in another network or
    // transport stream.
    if (entry.service_id != service.service_id || entry.transport_stream_id != network.transport_stream_id ||
        entry.original_network_id != network.original_network_id) {
      continue;
    }
    std::string_view name = entry.name;
    if (name.ends_with(": ")) name.remove_suffix(2);
    // Duplicates are found after the ": " ending is gone, so "ZDF: " and "ZDF" appear once, at the
    // place of the first row.
    if (!seen.insert(std::string(name)).second) continue;
    if (!names.empty()) names += " / ";
    names += shown(name);
  }
  return names;
}

std::string service_ids(const check::NetworkGroup& network, const check::ServiceGroup& service) {
  return "Netz " + std::to_string(network.original_network_id) + ", Transportstrom " +
         std::to_string(network.transport_stream_id) + ", Dienst " + std::to_string(service.service_id);
}

std::string service_label(const ChannelTable& channels, const check::NetworkGroup& network,
                          const check::ServiceGroup& service) {
  const std::string names = channel_names(channels, network, service);
  const std::string ids = service_ids(network, service);
  return names.empty() ? ids : names + " (" + ids + ")";
}

}  // namespace korvan::inspect
