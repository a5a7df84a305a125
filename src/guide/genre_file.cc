/*
 * Splits the text into lines, and hands each readable word and code to the word list in file
 * order. Blank lines and '#' lines are dropped silently, while an unreadable line costs only a
 * note, so one mistake does not lose the rest. Loading fails only when the table file cannot be
 * read; bad lines do not change its result.
 */
#include "guide/genre_file.h"

#include "common/ascii.h"
#include "common/shown_input.h"
#include "common/table_file.h"

namespace korvan {
namespace {

// A code 0..15 of one or two digits.
bool read_genre_code(std::string_view text, std::uint8_t* code) {
  // The two-digit limit also keeps the sum small: "07" reads as 7, "007" is refused.
  if (text.empty() || text.size() > 2) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > kHighestGenre) return false;
  *code = static_cast<std::uint8_t>(value);
  return true;
}

}  // namespace

void read_genre_text(std::string_view text, ListingGenreWords& words, Console& console) {
  long line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trim_xml_blanks(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before any line is skipped, so notes give the line's place in the file.
    ++line_number;
    if (line.empty() || line.front() == '#') continue;
    // The code follows the last comma, so a word may hold commas.
    const std::size_t comma = line.rfind(',');
    std::uint8_t code = 0;
    const std::string_view word =
        comma == std::string_view::npos ? std::string_view() : trim_xml_blanks(line.substr(0, comma));
    if (!word.empty() && read_genre_code(trim_xml_blanks(line.substr(comma + 1)), &code)) {
      words.add(word, code);
      continue;
    }
    console.note("genre.txt Zeile " + std::to_string(line_number) + " (\"" + shown_input(line) +
                 "\") wird \xFC" "bergangen: erwartet wird Wort,Genre mit einer Genre-Nummer von 0 bis 15.\n");
  }
}

bool load_genre_file(const std::string& path, ListingGenreWords& words, Console& console) {
  std::string text;
  if (!read_table_file(path, &text, console)) return false;
  read_genre_text(text, words, console);
  return true;
}

}  // namespace korvan
