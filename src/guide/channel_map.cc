/*
 * Turns the lines of a channel map into a lookup from folded channel id to DVB service. The parser
 * collects the id and text of each channel element directly below the root and hands them to
 * take() when the element ends. There the text is parsed, counted, and kept only if its place and
 * id are wanted. Place and wanted ids must therefore be set before reading, while find() serves
 * what has been read so far.
 */
#include "guide/channel_map.h"

#include <algorithm>

#include "common/ascii.h"
#include "guide/guide_recognition.h"

namespace korvan {
namespace {

// Bytes kept of a channel's text: the fields that count come first.
constexpr std::size_t kReferenceBytes = 255;
// Bytes kept of an id; longer ones count by their beginning, as listings do.
constexpr std::size_t kIdBytes = 1024;

// A hexadecimal field of 1 to 8 digits.
std::optional<std::uint32_t> hex_field(std::string_view field) {
  // Eight hexadecimal digits fill exactly 32 bits, so the value below cannot overflow.
  if (field.empty() || field.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : field) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_xml_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_xml_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string folded_id(std::string_view id) {
  std::string folded(id);
  for (char& c : folded) c = fold_ascii(c);
  return folded;
}

// Works in tenths of a degree without floating point: "19.2E" gives 19 * 10 + 2 = 192, and "5W"
// gives 3600 - 50 = 3550.
std::optional<ReceptionPlace> reception_place_of(std::string_view text) {
  if (equal_ignoring_ascii_case(text, "T")) return kTerrestrial;
  if (equal_ignoring_ascii_case(text, "C")) return kCable;
  if (text.size() < 2) return std::nullopt;
  const char side = fold_ascii(text.back());
  if (side != 'e' && side != 'w') return std::nullopt;
  std::string_view number = text.substr(0, text.size() - 1);
  int tenths = 0;
  const std::size_t point = number.find('.');
  // Without a point, find gives npos and substr takes the whole number.
  std::string_view whole = number.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
  // A point demands exactly one digit behind it, so "19.E" and "19.25E" both fail. At most three
  // whole digits keep the sum small.
  if (whole.empty() || whole.size() > 3 || (point != std::string_view::npos && fraction.size() != 1)) {
    return std::nullopt;
  }
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    tenths = tenths * 10 + (c - '0');
  }
  tenths *= 10;
  if (!fraction.empty()) {
    if (fraction[0] < '0' || fraction[0] > '9') return std::nullopt;
    tenths += fraction[0] - '0';
  }
  if (tenths > 1800) return std::nullopt;
  // The remainder turns 0 degrees west into 0, the same code as 0 degrees east, instead of 3600.
  if (side == 'w') tenths = (3600 - tenths) % 3600;
  return ReceptionPlace{static_cast<std::uint16_t>(tenths)};
}

// Reads seven fields, each of which must be closed by a colon; whatever follows the seventh is not
// looked at.
std::optional<ServiceReference> parse_service_reference(std::string_view text) {
  text = trimmed(text);
  std::uint32_t fields[7];
  for (std::uint32_t& field : fields) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<std::uint32_t> value = hex_field(text.substr(0, colon));
    if (!value) return std::nullopt;
    field = *value;
    text.remove_prefix(colon + 1);
  }
  const auto [reftype, flags, service_type, sid, tsid, onid, name_space] = fields;
  static_cast<void>(service_type);  // TV, radio, SD or HD: any service counts
  if (reftype != 1 || flags != 0) return std::nullopt;
  // The range check makes the narrowing casts below lossless.
  for (std::uint32_t id : {sid, tsid, onid}) {
    if (id < 1 || id > 0xFFFF) return std::nullopt;
  }
  return ServiceReference{static_cast<std::uint16_t>(sid), static_cast<std::uint16_t>(tsid),
                          static_cast<std::uint16_t>(onid), ReceptionPlace{static_cast<std::uint16_t>(name_space >> 16)}};
}

// Hands the text of every `channel` element below the root to the map.
class ChannelMapParser final : public GuardedXmlParser {
 public:
  explicit ChannelMapParser(ChannelMap& map) : map_(map) {}

 private:
  void start(std::string_view name, int depth, const char** attributes) override {
    if (depth == 0) {
      if (name != "channels") refuse(kMapWrongRoot);
      return;
    }
    if (depth != 1 || name != "channel") return;
    in_channel_ = true;
    // The id is copied because it is needed again when the element ends.
    id_.assign(std::string_view(attribute_text(attributes, "id")).substr(0, kIdBytes));
    reference_.clear();
    collect_text(true);
  }
  void end(int depth) override {
    // Other elements at this depth end here too; the flag keeps them from being taken as channels.
    if (depth != 1 || !in_channel_) return;
    in_channel_ = false;
    collect_text(false);
    map_.take(id_, reference_);
  }
  void text(std::string_view piece) override {
    // Text may arrive in several pieces, so only the room left is filled. The min keeps the
    // subtraction from going below zero.
    reference_.append(piece.substr(0, kReferenceBytes - std::min(reference_.size(), kReferenceBytes)));
  }

  ChannelMap& map_;
  bool in_channel_ = false;
  std::string id_;
  std::string reference_;
};

bool ChannelMap::read(ByteSource& input, XmlRefusal* refusal) {
  ChannelMapParser parser(*this);
  return parser.read(input, refusal);
}

bool ChannelMap::read_stored(std::unique_ptr<ByteSource> stored, XmlRefusal* refusal, SourceFault* fault) {
  // A map is told from other files by expat alone; the recognition unpacks.
  RecognisedGuide bytes = recognise_guide(std::move(stored), false);
  if ((*fault = bytes.fault)) return false;
  // Packed bytes are unpacked while the XML is read, so a break in them can show up only here; the
  // source is then asked for its fault.
  if (read(*bytes.bytes, refusal)) return true;
  *fault = bytes.bytes->fault();
  return false;
}

void ChannelMap::take(std::string_view id, std::string_view reference) {
  const std::optional<ServiceReference> service = parse_service_reference(reference);
  if (!service) {
    ++skipped_lines_;
    return;
  }
  // Counted before place and id are compared, so this number is the same for every place.
  ++service_lines_;
  if (service->place != place_) return;
  std::string key = folded_id(id);
  // The wanted ids are held by pointer: the set must outlive reading and hold folded ids, since
  // the key is folded already.
  if (wanted_ != nullptr && !wanted_->contains(key)) return;
  services_.try_emplace(std::move(key), *service);  // the first line counts
}

const ServiceReference* ChannelMap::find(std::string_view id) const {
  const auto found = services_.find(folded_id(id));
  return found == services_.end() ? nullptr : &found->second;
}

}  // namespace korvan
