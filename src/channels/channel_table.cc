#include "channels/channel_table.h"

#include <cstdio>

#include "common/ascii.h"
#include "common/c_scan.h"
#include "common/input_file.h"
#include "common/shown_input.h"

namespace korvan {
namespace {

struct BuiltinRow {
  const char* name;
  std::uint16_t service_id;
  std::uint16_t transport_stream_id;
  std::uint16_t original_network_id;
};

constexpr BuiltinRow kBuiltinRows[] = {
    {"Titel: ", 0, 0, 0},
    {"Episode: ", 0, 0, 0},
    {"Produktionsland: ", 0, 0, 0},
    {"Bild- und Tonformate: ", 0, 0, 0},
    {"Darsteller: ", 0, 0, 0},
    {"PREMIERE START: ", 8, 2, 133},
    {"PREMIERE 1: ", 10, 2, 133},
    {"PREMIERE 2: ", 11, 2, 133},
    {"PREMIERE 3: ", 43, 2, 133},
    {"PREMIERE 4: ", 9, 2, 133},
    {"PREMIERE 5: ", 29, 2, 133},
    {"PREMIERE 6: ", 41, 2, 133},
    {"PREMIERE 7: ", 20, 2, 133},
    {"PREMIERE KRIMI: ", 23, 4, 133},
    {"13TH STREET: ", 42, 17, 133},
    {"PREMIERE SERIE: ", 16, 4, 133},
    {"PREMIERE NOSTALGIE: ", 516, 4, 133},
    {"HEIMATKANAL: ", 22, 1, 133},
    {"MGM: ", 515, 17, 133},
    {"JUNIOR: ", 19, 17, 133},
    {"DISNEY CHANNEL: ", 34, 17, 133},
    {"FOX KIDS: ", 28, 17, 133},
    {"CLASSICA: ", 15, 1, 133},
    {"DISCOVERY CHANNEL: ", 14, 17, 133},
    {"SCI FI: ", 36, 17, 133},
    {"GOLDSTAR TV: ", 518, 1, 133},
    {"Sonnenklar TV: ", 32, 7, 133},
    {"BEATE-UHSE.TV: ", 21, 1, 133},
    {"PREMIERE DIREKT: ", 18, 4, 133},
    {"PREMIERE SPORT 1: ", 17, 3, 133},
    {"PREMIERE SPORT 2: ", 27, 4, 133},
    {"MUSIC CHOICE: ", 513, 4, 133},
    {"ARD: ", 28106, 1101, 1},
    {"ZDF: ", 28006, 1079, 1},
    {"VOX: ", 12060, 1089, 1},
    {"Kabel1: ", 899, 33, 133},
    {"Sat1: ", 46, 33, 133},
    {"Sat.1: ", 46, 33, 133},
    {"Pro7: ", 898, 33, 133},
    {"RTL: ", 12003, 1089, 1},
    {"RTL2: ", 12020, 1089, 1},
    {"RTL II: ", 12020, 1089, 1},
    {"Super RTL: ", 12040, 1089, 1},
    {"SRTL: ", 12040, 1089, 1},
    {"ORF1: ", 13001, 1117, 1},
    {"ORF2: ", 13002, 1117, 1},
    {"ATV+: ", 13012, 1117, 1},
    {"SF1: ", 901, 8500, 318},
    {"SF2: ", 907, 8500, 318},
    {"3sat: ", 28007, 1079, 1},
    {"1extra: ", 28201, 1073, 1},
    {"Eurosport: ", 28009, 1079, 1},
    {"EuroNews: ", 28015, 1079, 1},
    {"mdr: ", 28204, 1073, 1},
    {"wdr: ", 28111, 1101, 1},
    {"NDR: ", 28224, 1073, 1},
    {"SWR: ", 28231, 1073, 1},
    {"hr: ", 28108, 1101, 1},
    {"RBBran: ", 28205, 1073, 1},
    {"RBBer: ", 28206, 1073, 1},
    {"Tele5: ", 51, 33, 133},
    {"MTV: ", 28640, 1091, 1},
    {"9live: ", 897, 33, 133},
    {"DSF: ", 900, 33, 133},
    {"Phoenix: ", 28114, 1101, 1},
    {"arte: ", 28109, 1101, 1},
    {"NBC: ", 8008, 12700, 318},
};

// The longest "sender.txt" line read at once; a longer one arrives in pieces.
constexpr size_t kSenderLinePiece = 255;

// Writes `text` with A-Z in lower case to `out` (room for text.size()).
std::string_view fold_ascii(std::string_view text, char* out) {
  for (size_t i = 0; i < text.size(); ++i) out[i] = korvan::fold_ascii(text[i]);
  return std::string_view(out, text.size());
}

// Channel names in lookups are at most this long (a TVgenial channel
// field of 254 bytes and ": "); longer names are looked up all the same.
constexpr size_t kShortName = 256;

// The fields behind the fourth comma of a "sender.txt" line: XMLTV ids,
// trimmed of blanks and line ends; empty fields name nothing.
std::vector<std::string> xmltv_ids_of(std::string_view line) {
  std::vector<std::string> ids;
  size_t pos = 0;
  for (int commas = 0; commas < 4; ++commas) {
    pos = line.find(',', pos);
    if (pos == std::string_view::npos) return ids;
    ++pos;
  }
  std::string_view rest = line.substr(pos);
  while (!rest.empty()) {
    size_t end = rest.find(',');
    std::string_view field = rest.substr(0, end);
    while (!field.empty() && (field.front() == ' ' || field.front() == '\r' || field.front() == '\n')) {
      field.remove_prefix(1);
    }
    while (!field.empty() && (field.back() == ' ' || field.back() == '\r' || field.back() == '\n')) {
      field.remove_suffix(1);
    }
    if (!field.empty()) ids.emplace_back(field);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return ids;
}

// The line that begins at `start`, without its line end, as a message
// shows it.
std::string line_text_at(std::string_view text, size_t start) {
  std::string_view line = text.substr(start, text.find('\n', start) - start);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return shown_input(line);
}

bool is_blank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Notes where the reading stopped when lines that might be rows are left:
// the line beginning at `start` is line `line_number`; a full table leaves
// that line too.
void note_reading_stop(std::string_view text, size_t start, int line_number, bool table_full, bool in_long_line,
                       SenderTextReport& report) {
  const size_t line_end = text.find('\n', start);
  int following = 0;
  if (table_full && !is_blank(text.substr(start, line_end == std::string_view::npos ? line_end : line_end - start))) {
    ++following;
  }
  size_t pos = line_end;
  while (pos != std::string_view::npos && pos + 1 < text.size()) {
    const size_t next = text.find('\n', pos + 1);
    if (!is_blank(text.substr(pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1))) {
      ++following;
    }
    pos = next;
  }
  if (following == 0) return;
  report.stop = SenderReadingStop{line_number, line_text_at(text, start), table_full, in_long_line, following};
}

}  // namespace

ChannelTable::ChannelTable() {
  for (const auto& r : kBuiltinRows) {
    rows_.push_back(ChannelEntry{r.name, r.service_id, r.transport_stream_id, r.original_network_id, {}});
  }
  rebuild_index();
}

SenderTextReport ChannelTable::load_sender_text(std::string_view text) {
  rows_.resize(kFirstChannelRow);
  SenderTextReport report;
  int line_number = 1;
  bool continues_line = false;  // the piece is the rest of an over-long line
  size_t line_start = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    if (!continues_line) line_start = pos;
    if (rows_.size() >= kMaxTableRows) {
      note_reading_stop(text, line_start, line_number, true, continues_line, report);
      break;
    }
    // One line or one piece of an over-long line, as a bounded line read
    // delivers it; it counts as a C text, so a NUL byte ends it.
    size_t end = pos;
    while (end < text.size() && end - pos < kSenderLinePiece) {
      if (text[end++] == '\n') break;
    }
    std::string_view line = text.substr(pos, end - pos);
    const bool ends_line = line.ends_with('\n') || end == text.size();
    pos = end;
    line = line.substr(0, line.find('\0'));

    size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
      note_reading_stop(text, line_start, line_number, false, continues_line, report);
      break;
    }
    std::uint16_t ids[3] = {0, 0, 0};
    bool cut = false;
    const int numbers = scan_c(line.substr(comma + 1), "%hu,%hu,%hu", ids, &cut);
    rows_.push_back(ChannelEntry{std::string(line.substr(0, comma)), ids[0], ids[1], ids[2], xmltv_ids_of(line)});

    // The rest of an over-long line is named with the line itself.
    if (!continues_line) {
      auto note = [&](SenderLineFault fault) {
        report.notes.push_back(SenderLineNote{line_number, fault, line_text_at(text, line_start), rows_.back()});
      };
      if (numbers < 3) {
        note(SenderLineFault::numbers_unread);
      } else if (cut) {
        note(SenderLineFault::number_cut);
      } else if (ids[0] == 0) {
        note(SenderLineFault::service_id_zero);
      }
      if (!ends_line) note(SenderLineFault::over_long);
    }
    continues_line = !ends_line;
    if (ends_line) ++line_number;
  }
  rebuild_index();
  return report;
}

void ChannelTable::rebuild_index() {
  channel_rows_by_folded_name_.clear();
  for (int r = kFirstChannelRow; r < size(); ++r) {
    std::string folded = rows_[static_cast<size_t>(r)].name;
    fold_ascii(folded, folded.data());
    channel_rows_by_folded_name_.emplace(std::move(folded), r);  // keeps the first row of a name
  }
  for (auto& list : rows_by_first_byte_) list.clear();
  for (int r = 0; r < size(); ++r) {
    const std::string& name = rows_[static_cast<size_t>(r)].name;
    if (name.empty()) {
      for (auto& list : rows_by_first_byte_) list.push_back(r);
    } else {
      rows_by_first_byte_[static_cast<unsigned char>(name[0])].push_back(r);
    }
  }
}

int ChannelTable::line_key_row(std::string_view line) const {
  if (line.empty()) {
    // Only a row with an empty name begins an empty text.
    for (int r = 0; r < size(); ++r) {
      if (rows_[static_cast<size_t>(r)].name.empty()) return r;
    }
    return kNoRow;
  }
  for (int r : rows_by_first_byte_[static_cast<unsigned char>(line[0])]) {
    if (line.starts_with(rows_[static_cast<size_t>(r)].name)) return r;
  }
  return kNoRow;
}

int ChannelTable::channel_row_by_xmltv_id(std::string_view id) const {
  for (int r = kFirstChannelRow; r < size(); ++r) {
    for (const std::string& own : rows_[static_cast<size_t>(r)].xmltv_ids) {
      if (equal_ignoring_ascii_case(own, id)) return r;
    }
  }
  return kNoRow;
}

int ChannelTable::channel_row_by_name(std::string_view name) const {
  char small[kShortName];
  std::string large;
  std::string_view folded;
  if (name.size() <= kShortName) {
    folded = fold_ascii(name, small);
  } else {
    large.assign(name);
    folded = fold_ascii(name, large.data());
  }
  auto found = channel_rows_by_folded_name_.find(folded);
  return found == channel_rows_by_folded_name_.end() ? kNoRow : found->second;
}

}  // namespace korvan
