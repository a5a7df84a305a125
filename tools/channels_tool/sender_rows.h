#pragma once
// The rows of a "sender.txt" written for the user: one for each listing
// channel that a channel map gives a service, then the built-in table's
// rows whose service no such row has, so that text guides keep working.
// Every row reads back exactly as written (channels/channel_table.h): its
// line stays under 255 bytes, its name is unique without regard to the
// case of A-Z (rows are also found by name), its XMLTV id is one that the
// reading keeps as it is.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "channels/channel_table.h"

namespace korvan::channels {

// Channel rows a "sender.txt" can hold: the table's rows less the keywords.
inline constexpr int kMaxSenderRows = kMaxTableRows - kFirstChannelRow;
// The longest line written, line end included: a longer one would be read
// in pieces.
inline constexpr std::size_t kMaxSenderLine = 254;

using ServiceTriplet = std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>;

// Whether "sender.txt" can carry `id` so that it reads back as the same
// bytes: printable ASCII without a comma, no blank at either end.
bool id_fits_sender_line(std::string_view id);

// The name a listing channel's row is made from: its first display name
// (Windows-1252) with commas and control bytes made blanks, or its id when
// it has none.
std::string row_name_base(const std::vector<std::string>& display_names, std::string_view id);

class SenderRows {
 public:
  // Adds the row of a listing channel; its name is `base`, cut where the
  // line would be too long, with " (2)", " (3)" ... where an earlier row
  // has that name, and ": ". False (nothing added) when the id is one a
  // line cannot carry.
  bool add_mapped(std::string_view base, const ServiceTriplet& service, std::string_view id);
  // Adds the channel rows of the built-in table whose service is not in
  // `given` and whose name no row has yet; returns the names of the rows
  // left out for their name.
  std::vector<std::string> add_builtin(const std::set<ServiceTriplet>& given);

  int size() const { return static_cast<int>(lines_.size()); }
  // The file's bytes: Windows-1252, CR LF line ends.
  std::string text() const;

 private:
  std::vector<std::string> lines_;  // without their line ends
  std::unordered_set<std::string> folded_names_;
};

}  // namespace korvan::channels
