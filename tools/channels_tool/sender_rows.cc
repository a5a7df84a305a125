/*
 * Collects the lines of a "sender.txt" in memory, which text() then joins. Both adding methods
 * enter the folded row name in folded_names_ before they append a line. On a clash add_mapped
 * numbers the name while add_builtin leaves the row out, so mapped rows have to be added first to
 * take precedence.
 */
#include "channels_tool/sender_rows.h"

#include <algorithm>

#include "guide/channel_map.h"

namespace korvan::channels {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kNameEnd = ": ";

std::string numbers_of(const ServiceTriplet& service) {
  return "," + std::to_string(std::get<0>(service)) + "," + std::to_string(std::get<1>(service)) + "," +
         std::to_string(std::get<2>(service));
}

}  // namespace

bool id_fits_sender_line(std::string_view id) {
  if (id.empty() || id.front() == ' ' || id.back() == ' ') return false;
  return std::all_of(id.begin(), id.end(), [](char c) { return c >= ' ' && c <= '~' && c != ','; });
}

std::string row_name_base(const std::vector<std::string>& display_names, std::string_view id) {
  std::string base = display_names.empty() || display_names[0].empty() ? std::string(id) : display_names[0];
  // A comma would end the name, a control byte the line (a line feed, a
  // NUL) or the file (Ctrl-Z in Windows' text mode).
  for (char& c : base) {
    // The cast matters where char is signed: Windows-1252 bytes from 0x80 up would be negative and
    // turn into blanks.
    if (c == ',' || static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return base;
}

bool SenderRows::add_mapped(std::string_view base, const ServiceTriplet& service, std::string_view id) {
  if (!id_fits_sender_line(id)) return false;
  const std::string rest = numbers_of(service) + "," + std::string(id);
  // Each round changes the suffix, so the loop ends at a free name or when the suffix leaves no
  // room for one.
  for (int number = 1;; ++number) {
    const std::string suffix = number == 1 ? std::string() : " (" + std::to_string(number) + ")";
    // For id "lang.de" and service 65535, 65535, 65534, rest has 26 bytes and fixed is 30, which
    // leaves 224 bytes of name in a line of 254.
    const std::size_t fixed = suffix.size() + kNameEnd.size() + rest.size() + kLineEnd.size();
    if (fixed >= kMaxSenderLine) return false;  // not even one byte of name fits
    std::string name(base.substr(0, kMaxSenderLine - fixed));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    name += suffix;
    name += kNameEnd;
    // The name is compared with its ": ", the form built-in names have, so a mapped "zdf" blocks
    // the built-in "ZDF: ".
    if (folded_names_.insert(folded_id(name)).second) {
      lines_.push_back(name + rest);
      return true;
    }
  }
}

std::vector<std::string> SenderRows::add_builtin(const std::set<ServiceTriplet>& given) {
  std::vector<std::string> left_out;
  const ChannelTable builtin;
  for (int r = kFirstChannelRow; r < builtin.size(); ++r) {
    const ChannelEntry& row = builtin.row(r);
    if (given.contains({row.service_id, row.transport_stream_id, row.original_network_id})) continue;
    if (!folded_names_.insert(folded_id(row.name)).second) {
      left_out.push_back(row.name);
      continue;
    }
    lines_.push_back(row.name + numbers_of({row.service_id, row.transport_stream_id, row.original_network_id}));
  }
  return left_out;
}

std::string SenderRows::text() const {
  std::string text;
  for (const std::string& line : lines_) text.append(line).append(kLineEnd);
  return text;
}

}  // namespace korvan::channels
