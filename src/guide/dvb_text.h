#pragma once
// The text fields of DVB tables (event names and texts, service names) as
// UTF-8. The first byte selects the character table: 0x20-0xFF the default
// table (ISO/IEC 6937 with the euro sign at 0xA4, its diacritical marks
// 0xC1-0xCF before the letter they mark), 0x01-0x0B and 0x10 0x00 n
// ISO/IEC 8859, 0x11 UCS-2 (big-endian), 0x15 UTF-8. Their control codes
// are dropped, except the line break, which becomes a blank. Any other
// selector is skipped and the text read as ASCII, every byte outside
// 0x20-0x7E becoming '?'; so does an unassigned position of a table.

#include <cstdint>
#include <span>
#include <string>

namespace korvan {

std::string dvb_text_utf8(std::span<const std::uint8_t> text);
// The same, appended to `out`: for texts made of several pieces, each
// with its own selector.
void append_dvb_text_utf8(std::span<const std::uint8_t> text, std::string& out);

}  // namespace korvan
