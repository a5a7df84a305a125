#include "guide/xmltv_reader.h"

#include "common/ascii.h"
#include "guide/listing_genre.h"
#include "guide/text_to_windows1252.h"
#include "image/records.h"

namespace korvan {
namespace {

// Bytes kept of each image text (title, sub-title, desc, category) and
// characters kept of other texts: what the image takes of them.
constexpr std::size_t kTitleChars = kMaxTitleLength;
constexpr std::size_t kDescriptionChars = kMaxDescriptionLength;
constexpr std::size_t kNameChars = 255;
constexpr std::size_t kValueChars = 64;
// Display names kept of one channel; a real listing gives a few.
constexpr std::size_t kDisplayNamesKept = 32;

// An attribute's value as kept: at most `max_bytes` of it (longer values
// of times and units are nothing the reader knows, cut or not).
void keep_attribute(std::string& out, const char* value, std::size_t max_bytes) {
  out.assign(std::string_view(value).substr(0, max_bytes));
}

class ListingParser final : public GuardedXmlParser {
 public:
  ListingParser(XmltvHandler& handler, const ListingGenreWords& genres) : handler_(handler), genres_(genres) {}

 private:
  enum class Field { none, display_name, title, sub_title, desc, category, length, stereo, aspect };
  enum class Section { none, channel, programme };
  enum class Group { none, audio, video };

  // Enters an element whose text is collected into `target` (null: the
  // element's text is not used), as it is, white space collapsed.
  void begin_field(Field field, int depth, std::size_t max_chars, std::string* target) {
    field_ = field;
    field_depth_ = depth;
    field_chars_ = max_chars;
    target_ = target;
    image_text_ = false;
    if (target_ != nullptr) {
      target_->clear();
      collect_text(true);
    }
  }

  // The same for an element whose text the image takes: made into the
  // image's text, at most `max_bytes` long, as it comes.
  void begin_image_text(Field field, int depth, std::size_t max_bytes, std::string* target) {
    begin_field(field, depth, max_bytes, nullptr);
    if (target == nullptr) return;
    target_ = target;
    image_text_ = true;
    builder_.start(target, max_bytes);
    collect_text(true);
  }

  // A title, sub-title or desc: collected when it is chosen over the
  // elements of its kind before it.
  void begin_choice(Field field, int depth, std::size_t max_chars, LanguageChoice& choice, const char** attributes) {
    const char* lang = attribute(attributes, "lang");
    begin_image_text(field, depth, max_chars,
                     choice.accept(lang == nullptr ? std::string_view() : std::string_view(lang), lang != nullptr));
  }

  void start(std::string_view name, int depth, const char** attributes) override {
    if (depth == 0) {
      if (name != "tv") refuse(kXmltvWrongRoot);
      return;
    }
    if (field_ != Field::none) return;  // all text inside a field belongs to it
    if (depth == 1) {
      if (name == "channel") {
        section_ = Section::channel;
        keep_attribute(channel_.id, attribute_text(attributes, "id"), kMaxChannelIdBytes);
        channel_.display_names.clear();
      } else if (name == "programme") {
        section_ = Section::programme;
        programme_.clear();
        keep_attribute(programme_.channel, attribute_text(attributes, "channel"), kMaxChannelIdBytes);
        keep_attribute(programme_.start, attribute_text(attributes, "start"), kValueChars);
        keep_attribute(programme_.stop, attribute_text(attributes, "stop"), kValueChars);
        parts_ = handler_.parts_needed(programme_);
      }
      return;
    }
    if (depth == 2 && section_ == Section::channel) {
      if (name == "display-name") {
        begin_field(Field::display_name, depth, kNameChars,
                    channel_.display_names.size() < kDisplayNamesKept ? &name_ : nullptr);
      }
      return;
    }
    if (depth == 2 && section_ == Section::programme) {
      group_ = Group::none;
      if (parts_ == XmltvParts::nothing) return;
      if (name == "title") {
        begin_choice(Field::title, depth, kTitleChars, programme_.title, attributes);
        return;
      }
      if (parts_ == XmltvParts::title) return;
      if (name == "sub-title") {
        begin_choice(Field::sub_title, depth, kTitleChars, programme_.sub_title, attributes);
      } else if (name == "desc") {
        begin_choice(Field::desc, depth, kDescriptionChars, programme_.desc, attributes);
      } else if (name == "category") {
        // Only the first category that names a genre counts.
        begin_image_text(Field::category, depth, kNameChars, programme_.genre == 0 ? &category_ : nullptr);
      } else if (name == "length") {
        begin_field(Field::length, depth, kValueChars, &programme_.length);
        keep_attribute(programme_.length_units, attribute_text(attributes, "units"), kValueChars);
      } else if (name == "audio") {
        group_ = Group::audio;
      } else if (name == "video") {
        group_ = Group::video;
      }
      return;
    }
    if (depth == 3 && group_ == Group::audio && name == "stereo") {
      // The first one counts.
      begin_field(Field::stereo, depth, kValueChars, programme_.stereo ? nullptr : &programme_.stereo.emplace());
    } else if (depth == 3 && group_ == Group::video && name == "aspect") {
      begin_field(Field::aspect, depth, kValueChars, programme_.aspect ? nullptr : &programme_.aspect.emplace());
    }
  }

  void end(int depth) override {
    if (field_ != Field::none && depth == field_depth_) {
      end_field();
      field_ = Field::none;
    }
    if (depth == 2) {
      group_ = Group::none;
    } else if (depth == 1) {
      if (section_ == Section::channel) handler_.channel(channel_);
      if (section_ == Section::programme) handler_.programme(programme_);
      section_ = Section::none;
    }
  }

  void end_field() {
    if (target_ == nullptr) return;
    collect_text(false);
    std::string& text = *target_;
    target_ = nullptr;
    if (image_text_) {
      builder_.finish();
    } else if (!text.empty() && text.back() == ' ') {
      text.pop_back();
    }
    if (field_ == Field::display_name) channel_.display_names.push_back(text);
    if (field_ == Field::category) take_category(text);
  }

  void take_category(const std::string& text) {
    if (const std::optional<std::uint8_t> genre = genres_.match(text)) {
      programme_.genre = *genre;
      return;
    }
    std::vector<std::string>& kept = programme_.categories_without_genre;
    if (text.empty() || kept.size() >= kCategoriesKept) return;
    for (const std::string& earlier : kept) {
      if (earlier == text) return;
    }
    kept.push_back(text);
  }

  void text(std::string_view piece) override {
    if (image_text_) {
      builder_.append(piece);
    } else {
      append_collapsed(*target_, piece, field_chars_);
    }
  }

  XmltvHandler& handler_;
  const ListingGenreWords& genres_;
  Section section_ = Section::none;
  Group group_ = Group::none;
  Field field_ = Field::none;
  int field_depth_ = 0;
  std::size_t field_chars_ = 0;
  std::string* target_ = nullptr;  // where the text of the field goes
  bool image_text_ = false;        // made by `builder_`
  ListingTextBuilder builder_;
  std::string name_;
  std::string category_;
  XmltvParts parts_ = XmltvParts::all;
  XmltvChannel channel_;
  XmltvProgramme programme_;
};

}  // namespace

std::string* LanguageChoice::accept(std::string_view lang, bool lang_given) {
  const int rank = starts_with_ignoring_ascii_case(lang, "de") ? 0 : lang_given ? 2 : 1;
  if (rank >= rank_) return nullptr;
  rank_ = rank;
  text_.clear();
  return &text_;
}

void LanguageChoice::offer(std::string_view lang, bool lang_given, std::string_view utf8) {
  if (std::string* place = accept(lang, lang_given)) *place = listing_text(utf8, kDescriptionChars);
}

void LanguageChoice::clear() {
  rank_ = kNone;
  text_.clear();
}

void XmltvProgramme::clear() {
  channel.clear();
  start.clear();
  stop.clear();
  title.clear();
  sub_title.clear();
  desc.clear();
  genre = 0;
  categories_without_genre.clear();
  length.clear();
  length_units.clear();
  stereo.reset();
  aspect.reset();
}

bool read_xmltv(ByteSource& input, XmltvHandler& handler, XmltvError* error, const ListingGenreWords& genres) {
  ListingParser parser(handler, genres);
  return parser.read(input, error);
}

}  // namespace korvan
