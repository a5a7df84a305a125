/*
 * Runs listings through read_xmltv and tallies programmes, local start days, unusable stops and
 * zone forms for each channel. The nested Reader receives the callbacks, fetches the channel's
 * record through channel_of and counts from the start tag alone. The records and their index by
 * folded id outlive a read, so several calls on one survey add up.
 */
#include "channels_tool/listing_survey.h"

#include "common/ascii.h"
#include "guide/channel_map.h"
#include "guide/listing_programme.h"
#include "guide/text_to_windows1252.h"
#include "guide/xmltv_time.h"

namespace korvan::channels {
namespace {

// Bytes of a zone's name shown.
constexpr std::size_t kZoneNameBytes = 8;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Peels the digits of the time, then blanks, and judges what remains by its first byte:
// "20031015201500 +02:00" leaves "+02:00", which becomes "+0200".
std::string zone_form_of(std::string_view start) {
  while (!start.empty() && is_digit(start.front())) start.remove_prefix(1);
  while (!start.empty() && is_xml_blank(start.front())) start.remove_prefix(1);
  while (!start.empty() && is_xml_blank(start.back())) start.remove_suffix(1);
  if (start.empty()) return "ohne";
  if (start.front() == '+' || start.front() == '-') {
    std::string offset(1, start.front());
    for (char c : start.substr(1)) {
      if (is_digit(c)) offset += c;
    }
    return offset;
  }
  return listing_text(start, kZoneNameBytes);
}

// Hands what the reader finds to the survey; no programme part is needed
// beyond the attributes of its start tag.
class ListingSurvey::Reader final : public XmltvHandler {
 public:
  explicit Reader(ListingSurvey& survey) : survey_(survey) {}

  void channel(const XmltvChannel& channel) override {
    SurveyedChannel& known = survey_.channel_of(channel.id);
    // Tests the names, not whether the record is new: a channel that a programme named earlier can
    // still get its names here.
    if (!known.display_names.empty()) return;  // the first definition counts
    for (const std::string& name : channel.display_names) known.display_names.push_back(listing_text(name, 255));
  }

  XmltvParts parts_needed(const XmltvProgramme& heading) override {
    SurveyedChannel& channel = survey_.channel_of(heading.channel);
    // Counted before the start is read, so the total includes the unreadable starts.
    ++channel.programmes;
    ListingProgramme start;
    bool without_zone = false;
    if (!map_listing_start(heading, survey_.zone_, &start, &without_zone)) {
      ++channel.unreadable_starts;
      return XmltvParts::nothing;
    }
    channel.first_day = std::min(channel.first_day, start.day);
    channel.last_day = std::max(channel.last_day, start.day);
    XmltvTime stop;
    // A stop equal to the start counts as missing too; when parsing fails, stop.instant is not
    // looked at.
    if (!parse_xmltv_time(heading.stop, &stop) || stop.instant <= start.instant) ++channel.without_stop;
    if (channel.zone_forms.size() < kZoneFormsKept) {
      std::string form = zone_form_of(heading.start);
      bool seen = false;
      for (const std::string& known : channel.zone_forms) seen = seen || known == form;
      if (!seen) channel.zone_forms.push_back(std::move(form));
    }
    return XmltvParts::nothing;
  }

  void programme(const XmltvProgramme&) override {}

 private:
  ListingSurvey& survey_;
};

bool ListingSurvey::read(ByteSource& listing, XmltvError* error) {
  Reader reader(*this);
  return read_xmltv(listing, reader, error);
}

// The reference points into a vector, so it holds only until a later call adds a channel.
SurveyedChannel& ListingSurvey::channel_of(std::string_view id) {
  // The size before the push_back is the index the new record will have.
  auto [slot, added] = index_by_folded_id_.try_emplace(folded_id(id), channels_.size());
  if (added) channels_.push_back(SurveyedChannel{std::string(id), {}, 0, INT32_MAX, INT32_MIN, 0, 0, {}});
  return channels_[slot->second];
}

const SurveyedChannel* ListingSurvey::find(std::string_view id) const {
  const auto found = index_by_folded_id_.find(folded_id(id));
  return found == index_by_folded_id_.end() ? nullptr : &channels_[found->second];
}

}  // namespace korvan::channels
