// The "sender.txt" loader on arbitrary bytes: the keyword rows stay, the
// table stays within its rows, both lookups answer for every row name, and
// its notes name lines in order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "channels/channel_table.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvan;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ChannelTable builtin;
  ChannelTable table;
  const SenderTextReport report = table.load_sender_text(text);
  // The notes name lines of the text in order; a stop is noted only when
  // lines are left unread.
  int last_line = 1;
  for (const SenderLineNote& note : report.notes) {
    fuzz::require(note.line >= last_line, "notes out of line order");
    last_line = note.line;
  }
  if (report.stop) {
    fuzz::require(report.stop->line >= last_line, "the reading stopped before a noted line");
    fuzz::require(report.stop->lines_not_read > 0, "a stop noted with no line left unread");
  }

  fuzz::require(table.size() >= kFirstChannelRow && table.size() <= kMaxTableRows, "table size out of range");
  for (int row = 0; row < kFirstChannelRow; ++row) {
    fuzz::require(table.row(row).name == builtin.row(row).name, "a keyword row changed");
  }
  for (int row = kFirstChannelRow; row < table.size(); ++row) {
    const std::string& name = table.row(row).name;
    const int key_row = table.line_key_row(name);
    fuzz::require(key_row >= 0 && key_row <= row, "a row's own name does not classify as it or an earlier row");
    const int channel_row = table.channel_row_by_name(name);
    fuzz::require(channel_row >= kFirstChannelRow && channel_row <= row, "a row's name is not found by name");
  }
  // Lines of the input itself as guide lines.
  table.line_key_row(text);
  table.channel_row_by_name(text);
  return 0;
}
