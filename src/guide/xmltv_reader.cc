#include "guide/xmltv_reader.h"

#include <expat.h>

#include <cstring>

#include "common/ascii.h"
#include "common/code_page.h"
#include "guide/listing_genre.h"
#include "guide/text_to_windows1252.h"
#include "image/records.h"

namespace korvan {
namespace {

constexpr int kReadChunk = 64 * 1024;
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

// The bytes 0xA4..0xBE where ISO-8859-15 differs from ISO-8859-1.
struct Latin9Difference {
  unsigned char byte;
  char16_t code;
};
constexpr Latin9Difference kLatin9Differences[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161},
                                                   {0xB4, 0x017D}, {0xB8, 0x017E}, {0xBC, 0x0152},
                                                   {0xBD, 0x0153}, {0xBE, 0x0178}};

// The two single-byte encodings that expat does not know by itself.
int XMLCALL single_byte_encoding(void*, const XML_Char* name, XML_Encoding* info) {
  const bool windows1252 = equal_ignoring_ascii_case(name, "windows-1252");
  const bool latin9 = equal_ignoring_ascii_case(name, "iso-8859-15");
  if (!windows1252 && !latin9) return XML_STATUS_ERROR;
  for (int b = 0; b < 256; ++b) info->map[b] = b;
  if (windows1252) {
    // A byte that the code page leaves unused is no character.
    for (int i = 0; i < 32; ++i) info->map[0x80 + i] = kWindows1252High[i] != 0 ? kWindows1252High[i] : -1;
  } else {
    for (const Latin9Difference& d : kLatin9Differences) info->map[d.byte] = d.code;
  }
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

// The value of an attribute; null when the element has none of that name.
const char* attribute(const XML_Char** attributes, const char* name) {
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    if (std::strcmp(attributes[i], name) == 0) return attributes[i + 1];
  }
  return nullptr;
}

// The value, or empty when the element has none.
const char* attribute_text(const XML_Char** attributes, const char* name) {
  const char* value = attribute(attributes, name);
  return value == nullptr ? "" : value;
}

std::string_view reason_of(XML_Error code, bool at_end) {
  switch (code) {
    case XML_ERROR_NO_ELEMENTS:
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
      if (at_end) return kXmltvTruncated;
      break;
    case XML_ERROR_INVALID_TOKEN:
    case XML_ERROR_BAD_CHAR_REF:
    case XML_ERROR_INCORRECT_ENCODING:
      return kXmltvBadCharacter;
    case XML_ERROR_UNKNOWN_ENCODING:
      return kXmltvUnknownEncoding;
    default:
      break;
  }
  if (code == XML_ERROR_PARTIAL_CHAR) return kXmltvBadCharacter;
  return kXmltvNotWellFormed;
}

class ListingParser {
 public:
  ListingParser(XmltvHandler& handler, const ListingGenreWords& genres)
      : handler_(handler), genres_(genres), parser_(XML_ParserCreate(nullptr)) {
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &ListingParser::on_start, &ListingParser::on_end);
    XML_SetStartDoctypeDeclHandler(parser_, &ListingParser::on_doctype);
    XML_SetUnknownEncodingHandler(parser_, &single_byte_encoding, nullptr);
  }
  ~ListingParser() { XML_ParserFree(parser_); }
  ListingParser(const ListingParser&) = delete;
  ListingParser& operator=(const ListingParser&) = delete;

  bool read(ByteSource& input, XmltvError* error) {
    if (parser_ == nullptr) {
      *error = XmltvError{0, 0, kXmltvNotWellFormed};
      return false;
    }
    for (;;) {
      void* buffer = XML_GetBuffer(parser_, kReadChunk);
      if (buffer == nullptr) {
        *error = XmltvError{0, 0, kXmltvNotWellFormed};
        return false;
      }
      const std::size_t n = input.read(static_cast<char*>(buffer), kReadChunk);
      if (input.failed()) {
        *error = XmltvError{0, 0, kXmltvBrokenPacking};
        return false;
      }
      const bool at_end = n == 0;
      if (XML_ParseBuffer(parser_, static_cast<int>(n), at_end) != XML_STATUS_OK) {
        if (refusal_.reason.empty()) {
          refusal_ = XmltvError{XML_GetCurrentLineNumber(parser_), XML_GetCurrentColumnNumber(parser_) + 1,
                                reason_of(XML_GetErrorCode(parser_), at_end)};
        }
        *error = refusal_;
        return false;
      }
      if (at_end) return true;
    }
  }

 private:
  enum class Field { none, display_name, title, sub_title, desc, category, length, stereo, aspect };
  enum class Section { none, channel, programme };
  enum class Group { none, audio, video };

  void refuse(std::string_view reason) {
    if (refusal_.reason.empty()) {
      refusal_ = XmltvError{XML_GetCurrentLineNumber(parser_), XML_GetCurrentColumnNumber(parser_) + 1, reason};
    }
    XML_StopParser(parser_, XML_FALSE);
  }

  // Enters an element whose text is collected into `target` (null: the
  // element's text is not used), as it is, white space collapsed.
  void begin_field(Field field, std::size_t max_chars, std::string* target) {
    field_ = field;
    field_depth_ = depth_ - 1;  // the depth at which the element started
    field_chars_ = max_chars;
    target_ = target;
    image_text_ = false;
    if (target_ != nullptr) {
      target_->clear();
      XML_SetCharacterDataHandler(parser_, &ListingParser::on_text);
    }
  }

  // The same for an element whose text the image takes: made into the
  // image's text, at most `max_bytes` long, as it comes.
  void begin_image_text(Field field, std::size_t max_bytes, std::string* target) {
    begin_field(field, max_bytes, nullptr);
    if (target == nullptr) return;
    target_ = target;
    image_text_ = true;
    builder_.start(target, max_bytes);
    XML_SetCharacterDataHandler(parser_, &ListingParser::on_image_text);
  }

  // A title, sub-title or desc: collected when it is chosen over the
  // elements of its kind before it.
  void begin_choice(Field field, std::size_t max_chars, LanguageChoice& choice, const XML_Char** attributes) {
    const char* lang = attribute(attributes, "lang");
    begin_image_text(field, max_chars,
                     choice.accept(lang == nullptr ? std::string_view() : std::string_view(lang), lang != nullptr));
  }

  void start(const XML_Char* name_text, const XML_Char** attributes) {
    const std::string_view name = name_text;
    const int depth = depth_++;
    if (depth >= kMaxListingDepth) {
      // Expat keeps every open element; no listing nests this deep.
      refuse(kXmltvTooDeep);
      return;
    }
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
        begin_field(Field::display_name, kNameChars,
                    channel_.display_names.size() < kDisplayNamesKept ? &name_ : nullptr);
      }
      return;
    }
    if (depth == 2 && section_ == Section::programme) {
      group_ = Group::none;
      if (parts_ == XmltvParts::nothing) return;
      if (name == "title") {
        begin_choice(Field::title, kTitleChars, programme_.title, attributes);
        return;
      }
      if (parts_ == XmltvParts::title) return;
      if (name == "sub-title") {
        begin_choice(Field::sub_title, kTitleChars, programme_.sub_title, attributes);
      } else if (name == "desc") {
        begin_choice(Field::desc, kDescriptionChars, programme_.desc, attributes);
      } else if (name == "category") {
        // Only the first category that names a genre counts.
        begin_image_text(Field::category, kNameChars, programme_.genre == 0 ? &category_ : nullptr);
      } else if (name == "length") {
        begin_field(Field::length, kValueChars, &programme_.length);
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
      begin_field(Field::stereo, kValueChars, programme_.stereo ? nullptr : &programme_.stereo.emplace());
    } else if (depth == 3 && group_ == Group::video && name == "aspect") {
      begin_field(Field::aspect, kValueChars, programme_.aspect ? nullptr : &programme_.aspect.emplace());
    }
  }

  void end() {
    const int depth = --depth_;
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
    XML_SetCharacterDataHandler(parser_, nullptr);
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

  static void XMLCALL on_start(void* self, const XML_Char* name, const XML_Char** attributes) {
    static_cast<ListingParser*>(self)->start(name, attributes);
  }
  static void XMLCALL on_end(void* self, const XML_Char*) { static_cast<ListingParser*>(self)->end(); }
  static void XMLCALL on_text(void* self, const XML_Char* text, int length) {
    ListingParser& p = *static_cast<ListingParser*>(self);
    append_collapsed(*p.target_, std::string_view(text, static_cast<std::size_t>(length)), p.field_chars_);
  }
  static void XMLCALL on_image_text(void* self, const XML_Char* text, int length) {
    static_cast<ListingParser*>(self)->builder_.append(std::string_view(text, static_cast<std::size_t>(length)));
  }
  static void XMLCALL on_doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*,
                                 int has_internal_subset) {
    // Declarations inside the document are where entity attacks live; a
    // listing never needs them. An external DTD is never read.
    if (has_internal_subset) static_cast<ListingParser*>(self)->refuse(kXmltvInternalSubset);
  }

  XmltvHandler& handler_;
  const ListingGenreWords& genres_;
  XML_Parser parser_;
  XmltvError refusal_;
  int depth_ = 0;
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
