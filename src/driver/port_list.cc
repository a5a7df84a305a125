/*
 * Turns the scanned ports into aligned text, one line each, with the variable, the missing mark
 * and the other names joined as notes in brackets.
 */
#include "driver/port_list.h"

#include <cstdio>

namespace korvan {

std::string port_listing(const std::vector<SerialPortEntry>& ports, std::string_view heading) {
  if (ports.empty()) return "Keine seriellen Ports gefunden.\n";
  std::string text = std::string(heading) + "\n";
  for (const SerialPortEntry& port : ports) {
    char number[16];
    std::snprintf(number, sizeof number, "COM%d", port.com_number);
    std::string line = "  ";
    line += port.com_number > 0 ? number : "-";
    // Pads to the column where the device starts: "  COM1" has 6 characters and gets 3 blanks.
    line.resize(9, ' ');
    line += port.device;
    std::string notes = port.variable;
    if (port.missing) notes += notes.empty() ? "nicht vorhanden" : ", nicht vorhanden";
    for (const std::string& name : port.other_names) notes += (notes.empty() ? "" : ", ") + name;
    if (!notes.empty()) line += "  (" + notes + ")";
    text += line + "\n";
  }
  return text;
}

}  // namespace korvan
