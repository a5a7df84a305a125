/*
 * Cuts by bytes, so a cut text is max_bytes plus the mark long.
 */
#include "common/shown_input.h"

namespace korvan {

std::string shown_input(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  std::string shown(text.substr(0, max_bytes));
  shown += kCutMark;
  return shown;
}

}  // namespace korvan
